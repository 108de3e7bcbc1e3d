// Two hundred mixed requests sent at once through the bridge: each settles
// once, in the order sent, with the right kind of answer; the settings end
// as last written; the action log has one whole line per record.
// scenario: clean

gui.run(async () => {
  const languages = ['ru', 'en', 'uk', 'zh'];
  const requests = [];
  let records = 0;
  for (let i = 0; i < 200; i += 1) {
    let request;
    if (i % 20 === 0) request = ['diagnose_network', {}, 'object', 1];
    else if (i % 50 === 7) request = ['check_security', {}, 'object', 1];
    else {
      request = [
        ['set_language', { language: languages[i % 4] }, 'null', 0],
        ['set_consent', { accepted: i % 3 === 0 }, 'null', 0],
        ['load_settings', {}, 'object', 0],
        ['app_version', {}, 'string', 0],
        ['save_report', { section: `Load ${i}`, content: 'x\n' }, 'string', 1],
        ['apply_fix', { fixId: 'no_such_fix', arg: String(i) }, 'object', 1],
        ['reports_dir_path', {}, 'string', 0],
        ['no_such_command', {}, 'rejected', 0],
        ['set_consent', { accepted: 'yes' }, 'rejected', 0],
      ][i % 9];
    }
    records += request[3];
    requests.push(request);
  }

  const ended = [];
  const outcomes = await Promise.all(
    requests.map(([name, args], i) =>
      gui.settle(window.__medic.invoke(name, args), 25000).then((outcome) => {
        ended.push(i);
        return outcome;
      }),
    ),
  );
  gui.equal(ended, requests.map((_, i) => i), 'all 200 answered, in the order sent');
  const wrong = [];
  outcomes.forEach((outcome, i) => {
    const expected = requests[i][2];
    const got =
      outcome.state === 'resolved'
        ? outcome.value === null ? 'null' : typeof outcome.value
        : outcome.state;
    if (got !== expected) wrong.push(`${i} ${requests[i][0]}: ${got}, expected ${expected}`);
  });
  gui.equal(wrong, [], 'every answer of the right kind');

  const lastLanguage = [...requests].reverse().find(([name]) => name === 'set_language')[1].language;
  const lastConsent = [...requests].reverse().find(
    ([name, args]) => name === 'set_consent' && typeof args.accepted === 'boolean')[1].accepted;
  const settings = await window.__medic.invoke('load_settings', {});
  gui.equal([settings.language, settings.consent_accepted], [lastLanguage, lastConsent], 'the settings as last written');
  gui.action(`log-records ${records}`);
  await gui.sleep(1500);  // the runner reads the log while the window is open
});
