import { act } from 'react';
import { createRoot } from 'react-dom/client';
import { afterEach, expect, test } from 'vitest';
import type { AppSettings } from '../bridge/records';
import { FixedLanguage } from '../i18n';
import { LogProvider } from '../log/log-provider';
import { ReportActions } from '../widgets/report-actions';
import { ConsentGate } from './consent-gate';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const cleanups: (() => void)[] = [];
afterEach(() => cleanups.splice(0).forEach((cleanup) => cleanup()));

// The support copy of `report` behind the gate, with the settings read
// answering `settings` (or failing when null).
async function supportCopyBehindGate(settings: AppSettings | null, report: string): Promise<string> {
  const copied: string[] = [];
  window.__medic = {
    invoke: (name) =>
      name === 'load_settings' && settings ? Promise.resolve(settings) : Promise.reject(`bridge failure: ${name}`),
    dialog: () => Promise.resolve('No'),
    clipboard: (text) => {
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
  await act(async () =>
    root.render(
      <FixedLanguage lang="en">
        <LogProvider>
          <ConsentGate>
            <ReportActions section="Security" text={report} tabName="Security" />
          </ConsentGate>
        </LogProvider>
      </FixedLanguage>,
    ),
  );
  const button = Array.from(host.querySelectorAll('button')).find((b) => b.textContent === 'Copy for support');
  await act(async () => button?.click());
  expect(copied).toHaveLength(1);
  return copied[0];
}

const REPORT = 'ControlCe   512 alice    7u  IPv4 on Alice-Air';

test.each<[string, AppSettings | null, string]>([
  [
    'the names the settings read gives are masked',
    { language: 'en', consent_accepted: true, user_name: 'alice', computer_name: 'Alice-Air' },
    'ControlCe   512 …    7u  IPv4 on …',
  ],
  // An older back end, names it could not read, or a failed read.
  ['names missing', { language: 'en', consent_accepted: true }, REPORT],
  ['names unknown', { language: 'en', consent_accepted: true, user_name: null, computer_name: null }, REPORT],
  ['the read failing', null, REPORT],
])('support copy: %s', async (_, settings, expected) => {
  const text = await supportCopyBehindGate(settings, REPORT);
  expect(text.split('\n\n')[1]).toBe(expected);
});
