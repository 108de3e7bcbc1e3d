// Run by bench/window-stall through tests/gui/run-window. While a command
// that takes about two seconds runs, the window's main loop runs a 5 ms
// timer (the "ticks" line, printed by the window's test hook, gives the
// count and the longest gap), and the page keeps asking the main loop for a
// clipboard write and times each answer, as a user would feel it. A second
// request sent at the same time must wait for the first.
// scenario: clean
// latency-ms: 1000

gui.run(async () => {
  // Let the document finish starting (its own first request included).
  await gui.waitFor(() => document.getElementById('root')?.textContent.includes('Korvel VPN Medic'),
    'the document is rendered');
  await gui.sleep(800);
  gui.post('ticks');
  const start = performance.now();
  const ended = [];
  const send = (tag) =>
    window.__medic.invoke('diagnose_network', {}).then(() => ended.push([tag, performance.now() - start]));
  let running = true;
  const both = Promise.all([send('first'), send('second')]);
  both.then(() => { running = false; });

  const trips = [];
  while (running) {
    const asked = performance.now();
    await window.__medic.clipboard('tick');
    trips.push(performance.now() - asked);
    await gui.sleep(10);
  }
  await both;
  gui.post('ticks');
  trips.sort((a, b) => a - b);
  const at = (q) => trips[Math.min(trips.length - 1, Math.floor(q * trips.length))].toFixed(1);
  const [[firstTag, first], [, second]] = ended;
  gui.post(`# first command answered after ${first.toFixed(0)} ms; second after ${second.toFixed(0)} ms`);
  gui.post(`# clipboard round trips meanwhile: ${trips.length}; median ${at(0.5)} ms, p99 ${at(0.99)} ms, max ${at(1)} ms`);
  gui.check(firstTag === 'first' && second - first >= 0.8 * first, 'the second request waited for the first');
});
