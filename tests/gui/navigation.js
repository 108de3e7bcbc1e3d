// The document is fixed: navigation to any other address and new windows
// are refused, and the page stays as it was.
// scenario: clean

gui.run(async () => {
  window.stillHere = true;
  for (const address of ['about:blank', 'file:///etc/hostname', 'https://example.com/',
                         'medic://other/index.html', 'data:text/html,<p>x</p>']) {
    location.href = address;
    await gui.sleep(700);
    gui.check(window.stillHere === true && location.href === 'medic://app/index.html',
      `navigation to ${address} is refused`);
  }
  const link = document.createElement('a');
  link.href = 'file:///etc/hostname';
  link.target = '_blank';
  document.body.append(link);
  link.click();
  link.remove();
  await gui.sleep(300);
  gui.equal(window.open('about:blank'), null, 'window.open opens nothing');
  gui.check(window.stillHere === true, 'the document is unchanged');
  const outcome = await gui.settle(window.__medic.invoke('diagnose_network', {}), 15000);
  gui.equal(outcome.state, 'resolved', 'and the bridge still answers');
});
