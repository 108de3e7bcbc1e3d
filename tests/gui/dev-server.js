// Development mode: the window shows the document from Vite's development
// server (KORVEL_MEDIC_DEV_SERVER) instead of its own copy, with the same
// bridge to the back end.
// scenario: clean
// dev-server: vite

gui.run(async () => {
  gui.check(/^http:\/\/127\.0\.0\.1:\d+\/$/.test(location.href), `address ${location.href}`);
  await gui.waitFor(() => document.getElementById('root')?.textContent.includes('Korvel VPN Medic'),
    'the document renders from the development server', 15000);
  gui.equal(await window.__medic.invoke('app_version', {}), '1.0.0', 'the bridge answers');
  const scripts = [...document.querySelectorAll('script[type=module][src]')].map((s) => s.src);
  gui.check(scripts.some((s) => s.includes('/src/main.tsx')), `the sources, not the built copy: ${scripts}`);
});
