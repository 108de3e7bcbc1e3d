// The native message dialog answers with the label of the pressed button;
// the clipboard write is answered too.
// scenario: clean

gui.run(async () => {
  for (const [keys, label] of [['alt+y', 'Yes'], ['Escape', 'No'], ['alt+n', 'No']]) {
    const answer = window.__medic.dialog('Продолжить?', { title: 'Medic dialog test', kind: 'warning' });
    gui.action(`key Medic dialog test ${keys}`);
    const outcome = await gui.settle(answer, 10000);
    gui.equal([outcome.state, outcome.value], ['resolved', label], `${keys} answers ${label}`);
  }
  const copied = await gui.settle(window.__medic.clipboard('Корвел ✓'));
  gui.equal(copied.state, 'resolved', 'the clipboard write is answered');
});
