import { act } from 'react';
import { createRoot } from 'react-dom/client';
import { afterEach, expect, test } from 'vitest';
import { useI18n } from '../i18n';
import { AppRoot } from './app-root';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const cleanups: (() => void)[] = [];
afterEach(() => cleanups.splice(0).forEach((cleanup) => cleanup()));

// The first tab notes the language it was mounted in. The settings reads
// answer one at a time, in the order they were asked, as the back end does.
test('behind the consent gate, the tabs mount in the stored language', async () => {
  const waiting: ((settings: unknown) => void)[] = [];
  const mountedIn: string[] = [];
  function Probe() {
    const { lang } = useI18n();
    if (mountedIn.length === 0) mountedIn.push(lang);
    return null;
  }
  window.__medic = {
    invoke: (name) =>
      name === 'load_settings'
        ? new Promise((resolve) => waiting.push(resolve))
        : Promise.reject(`bridge failure: ${name}`),
    dialog: () => Promise.resolve('No'),
    clipboard: () => Promise.resolve(),
  };
  const host = document.createElement('div');
  document.body.append(host);
  const root = createRoot(host);
  cleanups.push(() => {
    act(() => root.unmount());
    host.remove();
    delete window.__medic;
  });
  await act(async () => root.render(<AppRoot tabs={[{ id: 'probe', label: 'tabNetwork', view: Probe }]} />));
  expect(waiting).toHaveLength(2);
  for (const answer of waiting) await act(async () => answer({ language: 'zh', consent_accepted: true }));
  expect(mountedIn).toEqual(['zh']);
  // The page stays Russian; the app's root says the interface language.
  expect(host.querySelector('.app-root')?.getAttribute('lang')).toBe('zh-Hans');
  expect(document.documentElement.lang).not.toBe('zh-Hans');
});
