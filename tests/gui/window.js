// The window as configured: title, size, centred, minimum size; and a
// screenshot that shows the document (the runner checks those, then closes
// the window with a polite kill, which must end the program normally).
// scenario: clean

gui.run(async () => {
  await gui.waitFor(() => document.getElementById('root')?.textContent.includes('Korvel VPN Medic'),
    'the document is rendered');
  gui.equal([innerWidth, innerHeight], [860, 640], 'the page gets 860x640');
  await gui.sleep(300);
  gui.action('shot window');
  await new Promise(() => {});  // the runner ends the program
});
