import { act } from 'react';
import { createRoot } from 'react-dom/client';
import { afterEach, expect, test } from 'vitest';
import type { AppSettings } from '../bridge/records';
import { I18nProvider, useI18n } from './index';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const cleanups: (() => void)[] = [];
afterEach(() => cleanups.splice(0).forEach((cleanup) => cleanup()));

// The provider around a probe that shows one text and offers the switch;
// load_settings answers only when the test says so.
function mount() {
  let answer: (settings: AppSettings) => void = () => undefined;
  let fail: (reason: string) => void = () => undefined;
  const sent: { name: string; args: unknown }[] = [];
  window.__medic = {
    invoke: (name, args) => {
      sent.push({ name, args });
      if (name !== 'load_settings') return Promise.resolve(null);
      return new Promise((resolve, reject) => {
        answer = resolve;
        fail = reject;
      });
    },
    dialog: () => Promise.resolve('No'),
    clipboard: () => Promise.resolve(),
  };
  let pick: (lang: 'en' | 'zh') => void = () => undefined;
  function Probe() {
    const { t, setLang } = useI18n();
    pick = setLang;
    return <span>{t('tabNetwork')}</span>;
  }
  const host = document.createElement('div');
  document.body.append(host);
  const root = createRoot(host);
  act(() =>
    root.render(
      <I18nProvider>
        <Probe />
      </I18nProvider>,
    ),
  );
  cleanups.push(() => {
    act(() => root.unmount());
    host.remove();
    delete window.__medic;
  });
  return {
    host,
    sent,
    answer: (settings: AppSettings) => act(async () => answer(settings)),
    fail: () => act(async () => fail('bridge failure: load_settings')),
    pick: (lang: 'en' | 'zh') => act(() => pick(lang)),
  };
}

test.each<[string, AppSettings | null, string]>([
  // No settings file: the back end answers the defaults.
  ['a first run', { language: 'ru', consent_accepted: false }, 'Сеть'],
  // Whatever load_settings answers is the language, consent or not.
  ['English stored before the consent', { language: 'en', consent_accepted: false }, 'Network'],
  ['English stored', { language: 'en', consent_accepted: true }, 'Network'],
  ['a language not of ours', { language: 'de', consent_accepted: true }, 'Сеть'],
  ['the read failing', null, 'Сеть'],
])('%s: Russian until the settings answer', async (_, settings, shown) => {
  const app = mount();
  // Nothing blank meanwhile.
  expect(app.host.textContent).toBe('Сеть');
  await (settings ? app.answer(settings) : app.fail());
  expect(app.host.textContent).toBe(shown);
});

test('a language picked before the settings answer stays', async () => {
  const app = mount();
  app.pick('zh');
  await app.answer({ language: 'en', consent_accepted: true });
  expect(app.host.textContent).toBe('网络');
  expect(app.sent).toContainEqual({ name: 'set_language', args: { language: 'zh' } });
});
