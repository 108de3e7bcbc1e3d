// A command's answer reaches the page; a failing request rejects with the
// plain message string; the trace names commands but never argument values.
// scenario: vpn-leftovers
// stderr-has: korvel-vpn-medic: request diagnose_network
// stderr-has: korvel-vpn-medic: answer diagnose_network ok in
// stderr-has: korvel-vpn-medic: answer set_consent failed in
// stderr-lacks: not-a-boolean-7391

gui.run(async () => {
  const state = await gui.settle(window.__medic.invoke('diagnose_network', {}), 15000);
  gui.equal(state.state, 'resolved', 'diagnose_network resolves');
  gui.equal(state.value?.healthy, false, 'with the state of the simulated Mac (not healthy)');
  gui.check(Array.isArray(state.value?.utun_interfaces) && state.value.utun_interfaces.length > 0,
    'utun interfaces listed');

  const noArgs = await gui.settle(window.__medic.invoke('diagnose_network'), 15000);
  gui.equal(noArgs.state, 'resolved', 'arguments left out count as an empty object');

  for (const [name, args, mention] of [
    ['set_consent', { accepted: 'not-a-boolean-7391' }, '"accepted"'],
    ['set_consent', {}, '"accepted"'],
    ['diagnose_network', [1, 2], 'JSON object'],
  ]) {
    const failed = await gui.settle(window.__medic.invoke(name, args));
    gui.equal(failed.state, 'rejected', `${name} ${JSON.stringify(args)} rejects`);
    gui.equal(typeof failed.reason, 'string', 'with a plain string, not an Error');
    gui.check(String(failed.reason).includes(mention), `naming ${mention}: ${failed.reason}`);
  }
});
