import { act, type ReactNode } from 'react';
import { createRoot } from 'react-dom/client';
import { afterEach, beforeEach, expect, test, vi } from 'vitest';
import { LANGUAGES, translate, type MessageKey } from '../i18n';
import { AppRoot } from './app-root';
import { RenderFailureBoundary } from './render-failure';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const cleanups: (() => void)[] = [];
afterEach(() => cleanups.splice(0).forEach((cleanup) => cleanup()));
// React reports every error a boundary catches on the console.
beforeEach(() => void vi.spyOn(console, 'error').mockImplementation(() => undefined));
afterEach(() => vi.restoreAllMocks());

function Broken(): never {
  throw new TypeError('records is undefined');
}
const brokenApp = <AppRoot tabs={[{ id: 'broken', label: 'tabNetwork', view: Broken }]} />;

// The page on a bridge whose settings say `lang`, with consent given; the
// clipboard keeps what it is sent, or refuses it.
async function open(page: ReactNode, { lang = 'ru', clipboardWorks = true } = {}) {
  const copied: string[] = [];
  window.__medic = {
    invoke: (name) => {
      if (name === 'load_settings') return Promise.resolve({ language: lang, consent_accepted: true });
      if (name === 'app_version') return Promise.resolve('2.7.1');
      return Promise.reject(`bridge failure: ${name}`);
    },
    dialog: () => Promise.resolve('No'),
    clipboard: (text) => {
      if (!clipboardWorks) return Promise.reject('no clipboard');
      copied.push(text);
      return Promise.resolve();
    },
  };
  const host = document.createElement('div');
  document.body.append(host);
  const root = createRoot(host);
  cleanups.push(() => {
    act(() => root.unmount());
    host.remove();
    delete window.__medic;
  });
  await act(async () => root.render(page));
  const button = () => host.querySelector<HTMLButtonElement>('.render-failure button');
  const copy = () => act(async () => button()?.click());
  return { host, copied, button, copy };
}

// A tab that throws as it renders, behind the language read from the
// settings: the whole window says so in that language.
test.each(LANGUAGES.map(({ code }) => code))(
  'a page that throws is said in %s, with a copy for support',
  async (lang) => {
    const t = (key: MessageKey) => translate(lang, key);
    const { host, button, copy } = await open(brokenApp, { lang });
    const screen = host.querySelector('.render-failure');
    expect(screen?.getAttribute('role')).toBe('alert');
    expect(screen?.querySelector('h1')?.textContent).toBe(t('crashTitle'));
    expect(screen?.textContent).toContain(t('crashLead'));
    expect(screen?.querySelector('pre')?.textContent).toBe('TypeError: records is undefined');
    expect(button()?.textContent).toBe(t('copyForSupport'));
    await copy();
    expect(screen?.querySelector('[role="status"]')?.textContent).toBe(t('copied'));
  },
);

test('before the language is known, the failure is said in Russian', async () => {
  const { host } = await open(
    <RenderFailureBoundary>
      <Broken />
    </RenderFailureBoundary>,
    { lang: 'en' },
  );
  expect(host.querySelector('.render-failure h1')?.textContent).toBe(translate('ru', 'crashTitle'));
  expect(host.querySelector('.render-failure')?.getAttribute('lang')).toBe('ru');
});

test('the copy for support holds the version, the error with its stack and the user agent', async () => {
  const { copied, copy } = await open(brokenApp);
  await copy();
  expect(copied).toHaveLength(1);
  const [product, error, ...rest] = copied[0].split('\n');
  expect(product).toBe('Korvel VPN Medic 2.7.1');
  expect(error).toBe('TypeError: records is undefined');
  // The stack's frames name the component that threw.
  expect(rest.slice(0, -1).join('\n')).toMatch(/Broken/);
  expect(rest[rest.length - 1]).toBe(navigator.userAgent);
});

test.each<[string, unknown, string]>([
  ['a thrown text', 'settings unreadable', 'settings unreadable'],
  ['an error whose stack lacks its message, as in Safari', stackOnly(), 'Error: lost\nrender@medic://app/index.js:1:2'],
])('the copy for support of %s', async (_, thrown, expected) => {
  function Throws(): never {
    throw thrown;
  }
  const { copied, copy } = await open(
    <RenderFailureBoundary>
      <Throws />
    </RenderFailureBoundary>,
  );
  await copy();
  expect(copied[0]).toBe(`Korvel VPN Medic 2.7.1\n${expected}\n${navigator.userAgent}`);
});

function stackOnly(): Error {
  const error = new Error('lost');
  error.stack = 'render@medic://app/index.js:1:2\n';
  return error;
}

test('a copy that fails says so', async () => {
  const { host, copied, copy } = await open(
    <RenderFailureBoundary>
      <Broken />
    </RenderFailureBoundary>,
    { clipboardWorks: false },
  );
  await copy();
  expect(copied).toEqual([]);
  expect(host.querySelector('.render-failure [role="status"]')?.textContent).toBe(translate('ru', 'copyFailed'));
});
