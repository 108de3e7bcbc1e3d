// The document comes from the files embedded in the program, under the
// program's own scheme, and can load nothing from anywhere else.
// scenario: clean

gui.run(async () => {
  await gui.waitFor(() => document.getElementById('root')?.textContent.includes('Korvel VPN Medic'),
    'the script renders into #root');
  gui.equal(location.href, 'medic://app/index.html', 'address');
  gui.equal(document.title, 'Korvel VPN Medic', 'title');
  gui.equal(document.documentElement.lang, 'ru', 'document language');
  gui.equal(getComputedStyle(document.body).backgroundColor, 'rgb(7, 8, 15)', 'the style sheet applies');

  const scripts = [...document.querySelectorAll('script[src]')].map((s) => s.src);
  const sheets = [...document.querySelectorAll('link[rel=stylesheet]')].map((l) => l.href);
  gui.equal(scripts.length, 1, 'one script');
  gui.equal(sheets.length, 1, 'one style sheet');
  gui.check(scripts[0]?.startsWith('medic://app/assets/') && sheets[0]?.startsWith('medic://app/assets/'),
    `both under /assets/: ${scripts[0]} ${sheets[0]}`);
  for (const [address, type] of [[scripts[0], 'text/javascript'], [sheets[0], 'text/css'], ['/index.html', 'text/html']]) {
    const response = await fetch(address);
    gui.equal([response.status, response.headers.get('content-type')], [200, type], `${address} is served`);
  }
  const index = await (await fetch('/')).text();
  gui.check(index.includes('<div id="root"></div>'), '"/" serves index.html unchanged');

  for (const path of ['/nope.html', '/assets/', '/assets/nope.js', '/ASSETS/../index.html.gz']) {
    gui.equal((await fetch(path)).status, 404, `unknown path ${path} is 404`);
  }

  // The page's policy refuses anything not under the own scheme.
  const violations = [];
  document.addEventListener('securitypolicyviolation', (e) => violations.push(e.blockedURI));
  const image = document.createElement('img');
  image.src = 'http://127.0.0.1:9/x.png';
  document.body.append(image);
  const fetched = await gui.settle(fetch('http://127.0.0.1:9/data.json'));
  gui.equal(fetched.state, 'rejected', 'fetch from another address fails');
  await gui.waitFor(() => violations.some((u) => u.startsWith('http://127.0.0.1:9')),
    'the policy reports the blocked load');
  image.remove();

  const inline = document.createElement('script');
  inline.textContent = 'window.inlineRan = true';
  document.body.append(inline);
  await gui.sleep(100);
  gui.equal(window.inlineRan, undefined, 'inline script does not run');
});
