// Two requests sent at once are answered one after the other, in order:
// the second runs only once the first has finished.
// scenario: clean
// latency-ms: 300

gui.run(async () => {
  const start = performance.now();
  const ended = [];
  const send = (tag) =>
    window.__medic.invoke('diagnose_network', {}).then((value) => {
      ended.push({ tag, at: performance.now() - start });
      return value;
    });
  const [first, second] = await Promise.all([send('first'), send('second')]);
  gui.check(typeof first.healthy === 'boolean' && typeof second.healthy === 'boolean', 'both succeed');
  gui.equal(ended.map((e) => e.tag), ['first', 'second'], 'answered in arrival order');
  const [a, b] = ended.map((e) => e.at);
  // Overlapping runs would end together; one after the other, the second
  // ends about one run later.
  gui.check(b - a >= 0.6 * a, `the second waited for the first (ended at ${a | 0} ms and ${b | 0} ms)`);
});
