import type { ReactNode } from 'react';
import { afterEach, expect, test } from 'vitest';
import { cleanHealth, cleanNetwork, cleanSecurity, emptyScan } from '../bridge/sample-records';
import { HealthTab } from './health/health-tab';
import { NetworkTab } from './network/network-tab';
import { SecurityTab } from './security/security-tab';
import { mountTab, type Answers, type MountedTab } from './tab-fixture';
import { VpnTab } from './vpn/vpn-tab';

const network = cleanNetwork();
const health = cleanHealth();
const security = cleanSecurity();
const vpn = emptyScan();

// Each tab with the command whose answer may say a tool was cut short.
type Cut = { incomplete?: string[] };
const TABS: { tab: string; view: ReactNode; answers: (cut: Cut) => Answers }[] = [
  {
    tab: 'network',
    view: <NetworkTab />,
    answers: (cut) => ({
      diagnose_network: () => ({ ...network, ...cut }),
      load_undo: () => null,
      load_snapshot: () => null,
    }),
  },
  { tab: 'health', view: <HealthTab />, answers: (cut) => ({ check_mac_health: () => ({ ...health, ...cut }) }) },
  { tab: 'security', view: <SecurityTab />, answers: (cut) => ({ check_security: () => ({ ...security, ...cut }) }) },
  {
    tab: 'vpn',
    view: <VpnTab />,
    answers: (cut) => ({ scan_vpn: () => ({ ...vpn, ...cut }), load_undo: () => null }),
  },
];
const CASES: { name: string; cut: Cut }[] = [
  // An older back end does not send the key.
  { name: 'no key', cut: {} },
  { name: 'nothing cut', cut: { incomplete: [] } },
  { name: 'one tool cut', cut: { incomplete: ['netstat -rn -f inet'] } },
  { name: 'two tools cut', cut: { incomplete: ['lsof -nP -iTCP -sTCP:LISTEN', 'scutil --nc list'] } },
];

let mounted: MountedTab | undefined;
afterEach(() => {
  mounted?.unmount();
  mounted = undefined;
});

test.each(TABS.flatMap(({ tab, view, answers }) => CASES.map(({ name, cut }) => ({ tab, view, answers, name, cut }))))(
  '$tab: $name',
  async ({ view, answers, cut }) => {
    mounted = await mountTab(view, answers(cut));
    const notices = mounted.host.querySelectorAll('.incomplete-notice');
    if (!cut.incomplete?.length) {
      expect(notices).toHaveLength(0);
      return;
    }
    // One notice, however many tools: the sentence, then each command line as it came.
    expect(notices).toHaveLength(1);
    expect(notices[0].getAttribute('role')).toBe('status');
    const lines = Array.from(notices[0].querySelectorAll('p'), (p) => p.textContent);
    expect(lines).toEqual([
      '⚠️ macOS gave more information than usual during this check, so part of it had to be skipped — the result may be incomplete.',
      ...cut.incomplete,
    ]);
  },
);
