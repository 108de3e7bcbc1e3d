// Put in front of every window test script: the runner joins the two into
// the one file the window runs after each load (KORVEL_MEDIC_TEST_SCRIPT).
// Results leave as lines on the test channel, which the window prints on
// its standard output: "ok - …", "not ok - …", "@ACTION …" for the runner,
// and finally "exit N", which closes the window with status N.
const gui = (() => {
  const post = (line) => window.webkit.messageHandlers.medicTest.postMessage(String(line));
  let failures = 0;

  const show = (value) => (typeof value === 'string' ? JSON.stringify(value) : String(value));
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

  function check(ok, what) {
    post(`${ok ? 'ok' : 'not ok'} - ${what}`);
    if (!ok) failures += 1;
    return ok;
  }

  function equal(actual, expected, what) {
    const ok = JSON.stringify(actual) === JSON.stringify(expected);
    return check(ok, ok ? what : `${what}: got ${show(actual)}, expected ${show(expected)}`);
  }

  // How a promise ended, or 'pending' when it did not end within `ms`.
  async function settle(promise, ms = 5000) {
    let timer;
    const late = new Promise((resolve) => {
      timer = setTimeout(() => resolve({ state: 'pending' }), ms);
    });
    const ended = promise.then(
      (value) => ({ state: 'resolved', value }),
      (reason) => ({ state: 'rejected', reason }),
    );
    const outcome = await Promise.race([ended, late]);
    clearTimeout(timer);
    return outcome;
  }

  async function waitFor(condition, what, ms = 5000) {
    const end = Date.now() + ms;
    while (Date.now() < end) {
      if (condition()) return true;
      await sleep(25);
    }
    return check(false, `${what} (waited ${ms} ms)`);
  }

  // Asks the runner to act outside the page (a screenshot, a key press).
  const action = (line) => post(`@${line}`);

  // The document's own address: the embedded copy's, or the development
  // server's when the runner started one (it then defines the address).
  const own = typeof MEDIC_GUI_DEV_SERVER === 'string'
    ? location.href.startsWith(MEDIC_GUI_DEV_SERVER)
    : location.protocol === 'medic:';

  function run(body) {
    if (!own) {
      post(`not ok - the window left the document for ${location.href}`);
      post('exit 1');
      return;
    }
    const deadline = setTimeout(() => {
      post('not ok - the test did not finish within 30 s');
      post('exit 1');
    }, 30000);
    Promise.resolve()
      .then(body)
      .catch((error) => check(false, `the test threw: ${(error && error.stack) || error}`))
      .finally(() => {
        clearTimeout(deadline);
        post(`exit ${failures ? 1 : 0}`);
      });
  }

  return { post, check, equal, settle, waitFor, sleep, action, run };
})();
