// The native message dialog answers "Yes" or "No" for the pressed button,
// whatever words the page gave its buttons; the clipboard write is answered
// too.
// scenario: clean

gui.run(async () => {
  const worded = { yes: 'Restore', no: 'Cancel' };
  for (const [keys, label, words] of [
    ['alt+y', 'Yes', {}],
    ['Escape', 'No', {}],
    ['alt+n', 'No', {}],
    ['alt+r', 'Yes', worded],
    ['alt+c', 'No', worded],
  ]) {
    const answer = window.__medic.dialog('Продолжить?', { title: 'Medic dialog test', kind: 'warning', ...words });
    gui.action(`key Medic dialog test ${keys}`);
    const outcome = await gui.settle(answer, 10000);
    gui.equal([outcome.state, outcome.value], ['resolved', label], `${keys} answers ${label}`);
  }
  const copied = await gui.settle(window.__medic.clipboard('Корвел ✓'));
  gui.equal(copied.state, 'resolved', 'the clipboard write is answered');
});
