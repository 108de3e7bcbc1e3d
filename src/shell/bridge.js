// The page's side of the command bridge, run before any script of the
// document. Every request goes to the native side as one JSON text through
// a script-message handler and gets exactly one answer, which comes back as
// one JSON text through window.__medic._reply: resolve with the value, or
// reject with the plain message string. Written for the WebKit of macOS
// 10.13 (ES2019: no ?? or ?.), which runs it before anything else.
(() => {
  'use strict';
  if (window.__medic) return;

  // A fresh prefix per document load, so that an answer meant for a
  // document since reloaded can never settle a request of the new one.
  const page = Math.random().toString(36).slice(2, 10);
  let counter = 0;
  const pending = new Map();

  const describe = (error) => (error && error.message ? error.message : String(error));

  // Half of a surrogate pair with no other half is no Unicode text: the
  // native side could not read it back as the page meant it, so a request
  // holding one, in a value or a key at any depth, is never sent.
  // (Lookahead only: the WebKit of 10.13 has no lookbehind.)
  const loneSurrogate = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?:^|[^\uD800-\uDBFF])[\uDC00-\uDFFF]/;
  const notText = {};
  function wholeText(key, value) {
    if (loneSurrogate.test(key) || (typeof value === 'string' && loneSurrogate.test(value))) throw notText;
    return value;
  }

  function send(channel, fields) {
    return new Promise((resolve, reject) => {
      const id = `${page}.${++counter}`;
      let text;
      try {
        text = JSON.stringify({ id, ...fields }, wholeText);
      } catch (error) {
        reject(
          error === notText
            ? 'the request was not sent: it holds text with a lone UTF-16 surrogate, which is not valid Unicode'
            : `the request cannot be sent as JSON: ${describe(error)}`,
        );
        return;
      }
      pending.set(id, { resolve, reject });
      try {
        window.webkit.messageHandlers[channel].postMessage(text);
      } catch (error) {
        pending.delete(id);
        reject(`the window shell is not reachable: ${describe(error)}`);
      }
    });
  }

  function reply(text) {
    let answer;
    try {
      answer = JSON.parse(text);
    } catch {
      return;
    }
    const waiter = answer && pending.get(answer.id);
    if (!waiter) return;
    pending.delete(answer.id);
    if (answer.ok) waiter.resolve(answer.value);
    else waiter.reject(String(answer.error));
  }

  const medic = {
    invoke: (name, args) => send('medic', { cmd: String(name), args: args === undefined ? {} : args }),
    dialog: (message, options = {}) =>
      send('medicShell', {
        op: 'dialog',
        message: String(message),
        title: String(options.title == null ? '' : options.title),
        kind: String(options.kind == null ? 'info' : options.kind),
        // The buttons' words in the interface language; the answer is still "Yes" or "No".
        yes: String(options.yes == null ? '' : options.yes),
        no: String(options.no == null ? '' : options.no),
      }),
    clipboard: (text) => send('medicShell', { op: 'clipboard', text: String(text) }),
  };
  Object.defineProperty(medic, '_reply', { value: reply });
  Object.defineProperty(window, '__medic', { value: Object.freeze(medic) });
})();
