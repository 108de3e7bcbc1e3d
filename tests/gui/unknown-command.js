// An unknown command is answered with a rejection, never left hanging.
// scenario: clean
// stderr-has: korvel-vpn-medic: answer no_such_command failed in

gui.run(async () => {
  for (const name of ['no_such_command', 'Diagnose_network', 'diagnose_network ', '', 'нет']) {
    const outcome = await gui.settle(window.__medic.invoke(name, {}), 5000);
    gui.equal(outcome.state, 'rejected', `${JSON.stringify(name)} rejects`);
    gui.check(typeof outcome.reason === 'string' && outcome.reason.includes('unknown command'),
      `with the not-found message: ${outcome.reason}`);
  }
  const after = await gui.settle(window.__medic.invoke('diagnose_network', {}), 15000);
  gui.equal(after.state, 'resolved', 'the bridge still answers afterwards');
});
