import { describe, expect, test } from 'vitest';
import type { InternetCheck } from '../../bridge/records';
import { cleanNetwork } from '../../bridge/sample-records';
import { translate, type MessageKey } from '../../i18n';
import { fillIn } from '../../lib/fill-in';
import { overallSeverity } from '../../lib/verdict';
import { diagnoseDetail } from '../../log/log-words';
import {
  diffLines,
  networkNextStep,
  networkReport,
  networkVerdicts,
  restoreDetail,
  restoreOutcome,
  proxyText,
  restoreReport,
} from './network-report';

const t = (key: MessageKey) => translate('ru', key);
const clean = cleanNetwork;
const wireGuard = (status: string) => ({
  id: 'D1B3A1A6',
  name: 'WireGuard',
  kind: 'VPN (com.wireguard.macos)',
  status,
});
const online: InternetCheck = {
  online: true,
  first_failure: null,
  steps: [
    { id: 'route', ok: true, detail: 'default route on en0 via 192.168.1.1' },
    { id: 'dns', ok: true, detail: 'captive.apple.com → 17.253.53.207' },
    { id: 'http', ok: true, detail: 'http://captive.apple.com/hotspot-detect.html answered' },
  ],
};
const offline: InternetCheck = {
  online: false,
  first_failure: 'http',
  steps: [...online.steps.slice(0, 2), { id: 'http', ok: false, detail: 'no connection could be made' }],
};
const halfDefault = ['0/1 10.64.0.1 UGScg utun4', '8000::/1 fe80::%utun4 UGcIg utun4'];

describe('networkVerdicts', () => {
  test.each([
    { name: 'clean', state: clean(), expected: [['ok', 'vNetHealthy']] },
    {
      name: 'a single empty DNS entry',
      state: clean({ dns_servers: [''], healthy: false }),
      expected: [['ok', 'vNetHealthy']],
    },
    {
      name: 'everything at once',
      state: clean({
        dns_servers: [],
        suspicious_routes: ['0/1 x'],
        proxies: ['p'],
        pf_anchors: ['a'],
        utun_interfaces: ['utun0'],
        vpn_processes: ['1 x'],
      }),
      expected: [
        ['bad', 'vNetNoDns'],
        ['bad', 'vNetSuspiciousRoutes'],
        ['warn', 'vNetProxyWarn'],
        ['info', 'vNetPfInfo'],
        ['info', 'vNetUtunInfo'],
        ['info', 'vNetVpnProcInfo'],
      ],
    },
    {
      name: 'info only',
      state: clean({ utun_interfaces: ['utun4'], system_extensions: ['x'] }),
      expected: [
        ['ok', 'vNetHealthy'],
        ['info', 'vNetUtunInfo'],
      ],
    },
    {
      name: 'half-default routes of a VPN through which the internet works',
      state: clean({
        suspicious_routes: halfDefault,
        utun_interfaces: ['utun4'],
        vpn_processes: ['813 /usr/local/bin/wireguard-go'],
        processes: [{ pid: '813', program: 'wireguard-go', path: '/usr/local/bin/wireguard-go', app: null }],
        connected_services: ['* (Connected) D1B3A1A6 VPN (com.wireguard.macos) "WireGuard"'],
        connections: [wireGuard('Connected')],
        healthy: false,
      }),
      internet: online,
      expected: [
        ['ok', 'vNetVpnWorks'],
        ['info', 'vNetRestoreDisconnects'],
        ['info', 'vNetUtunInfo'],
        ['info', 'vNetVpnProcInfo'],
      ],
    },
    // Without the user's internet check, a connected VPN service is the
    // only evidence that the routes are in use; it claims nothing of the
    // internet.
    {
      name: 'half-default routes of a VPN connected in scutil, nothing checked',
      state: clean({
        suspicious_routes: halfDefault,
        utun_interfaces: ['utun4'],
        connected_services: [
          '* (Connected)      D1B3A1A6 VPN (com.wireguard.macos) "WireGuard"        [VPN:com.wireguard.macos]',
        ],
        connections: [wireGuard('Connected')],
        healthy: false,
      }),
      expected: [
        ['ok', 'Вы подключены через VPN: WireGuard'],
        ['info', 'vNetRestoreDisconnects'],
        ['info', 'vNetUtunInfo'],
      ],
    },
    {
      name: 'a VPN connected in scutil without routes of its own',
      state: clean({ utun_interfaces: ['utun4'], connections: [wireGuard('Connected')] }),
      expected: [
        ['ok', 'Вы подключены через VPN: WireGuard'],
        ['info', 'vNetUtunInfo'],
      ],
    },
    {
      name: 'half-default routes with only a system extension installed: leftovers',
      state: clean({
        suspicious_routes: halfDefault,
        system_extensions: [
          '*\t*\tABCDE12345\tcom.wireguard.macos.network-extension (1.0/1)\tWireGuard\t[activated enabled]',
        ],
        healthy: false,
      }),
      expected: [['bad', 'vNetSuspiciousRoutes']],
    },
    {
      name: 'half-default routes with a VPN service listed but not connected: leftovers',
      state: clean({
        suspicious_routes: halfDefault,
        connected_services: [
          '* (Disconnected)   D1B3A1A6 VPN (com.wireguard.macos) "WireGuard"   [VPN:com.wireguard.macos]',
        ],
        connections: [wireGuard('Disconnected')],
        healthy: false,
      }),
      expected: [['bad', 'vNetSuspiciousRoutes']],
    },
    {
      name: 'half-default routes, a connected service without a name: leftovers',
      state: clean({
        suspicious_routes: halfDefault,
        connected_services: ['* (Connected) x'],
        connections: [{ id: 'x', name: '', kind: '', status: 'Connected' }],
        healthy: false,
      }),
      expected: [['bad', 'vNetSuspiciousRoutes']],
    },
    {
      name: 'half-default routes into a dead tunnel with a VPN connection still up',
      state: clean({ suspicious_routes: halfDefault, connected_services: ['* (Connected) x'], healthy: false }),
      internet: offline,
      expected: [['bad', 'vNetRoutesNoInternet']],
    },
    {
      name: 'half-default routes into a dead tunnel, no VPN running',
      state: clean({ suspicious_routes: halfDefault, healthy: false }),
      internet: offline,
      expected: [['bad', 'vNetRoutesNoInternet']],
    },
    {
      name: 'no internet without half-default routes: never "all fine"',
      state: clean({ utun_interfaces: ['utun4'] }),
      internet: offline,
      expected: [
        ['warn', 'vNetOfflineNoLeftovers'],
        ['info', 'vNetUtunInfo'],
      ],
    },
    {
      name: 'anchors cannot be told when pf was not readable',
      state: clean({ pf_anchors: ['com.apple'], pf_readable: false }),
      expected: [['ok', 'vNetHealthy']],
    },
  ])('$name', ({ state, internet, expected }) => {
    // A key, or the text itself where it is filled in.
    expect(networkVerdicts(state, t, internet)).toEqual(
      expected.map(([severity, key]) => ({ severity, text: t(key as MessageKey) })),
    );
  });
});

// The report's first line keeps the health rule of its fixed text, and says
// a connected VPN as the verdict box does rather than as problems.
describe('network report status line', () => {
  const connected = { suspicious_routes: halfDefault, connections: [wireGuard('Connected')], healthy: false };
  test.each([
    { name: 'clean', state: clean(), line: 'здорова' },
    { name: 'a VPN connected in scutil with its routes', state: clean(connected), line: 'подключена через VPN' },
    {
      name: 'a VPN connected, the internet working through it',
      state: clean(connected),
      internet: online,
      line: 'подключена через VPN',
    },
    {
      name: 'connecting is not connected',
      state: clean({ ...connected, connections: [wireGuard('Connecting')] }),
      line: 'обнаружены проблемы',
    },
    {
      name: 'a VPN connected without routes of its own, all healthy',
      state: clean({ connections: [wireGuard('Connected')] }),
      line: 'здорова',
    },
    {
      name: 'a VPN connected and a proxy set',
      state: clean({ ...connected, proxies: ['Wi-Fi — SOCKS: 127.0.0.1:1080'] }),
      line: 'обнаружены проблемы',
    },
    {
      name: 'a VPN connected, the internet not working',
      state: clean(connected),
      internet: offline,
      line: 'обнаружены проблемы',
    },
    // The tool's line alone is no record of a connection.
    {
      name: 'a connected line without its record',
      state: clean({ ...connected, connections: [], connected_services: ['* (Connected) D1B3A1A6 VPN "WireGuard"'] }),
      line: 'обнаружены проблемы',
    },
    {
      name: 'routes with the VPN disconnected',
      state: clean({ ...connected, connections: [wireGuard('Disconnected')] }),
      line: 'обнаружены проблемы',
    },
    // Not healthy by the back end's rule, though the box finds nothing.
    {
      name: 'a single empty DNS entry',
      state: clean({ dns_servers: [''], healthy: false }),
      line: 'обнаружены проблемы',
      boxOk: true,
    },
  ])('$name', ({ state, internet, line, boxOk }) => {
    const report = networkReport(state, internet);
    expect(report.slice(0, report.indexOf('\n'))).toBe(`Статус сети: ${line}`);
    const severity = overallSeverity(networkVerdicts(state, t, internet));
    expect(severity === 'ok').toBe(boxOk ?? line !== 'обнаружены проблемы');
  });
});

test('network report blocks', () => {
  const report = networkReport(
    clean({ dns_servers: [''], healthy: false, proxies: ['Wi-Fi — SOCKS: 127.0.0.1:1080'] }),
  );
  expect(report.startsWith('Статус сети: обнаружены проблемы\n\nDNS-серверы:\n  - \n\nАктивные utun:\n  (пусто)')).toBe(
    true,
  );
  expect(report).toContain(
    'Прокси (HTTP/HTTPS/SOCKS/PAC):\n  - Wi-Fi — SOCKS: 127.0.0.1:1080\n\nПохожие на VPN процессы:',
  );
  expect(report.endsWith('System Extensions:\n  (пусто)')).toBe(true);
});

test('network report: unreadable firewall rules, connected VPNs and the internet check', () => {
  const blocks = (text: string) => text.split('\n\n');
  const state = clean({ pf_readable: false, connected_services: ['* (Connected) D1B3 VPN "WireGuard"'] });
  expect(blocks(networkReport(state))).toContain(
    'pf anchors:\n  (не прочитаны: для этого нужен пароль администратора; «Восстановить сеть» всё равно их перезагружает)',
  );
  expect(blocks(networkReport(state))).toContain('Подключённые VPN:\n  - * (Подключено) D1B3 VPN "WireGuard"');
  // A restore point from before these keys: anchors read, no connected VPNs.
  expect(blocks(networkReport(clean()))).toEqual(
    expect.arrayContaining(['pf anchors:\n  (пусто)', 'Подключённые VPN:\n  (пусто)']),
  );
  expect(blocks(networkReport(clean(), online))[1]).toBe('Интернет: работает');
  // A reason the back end names by its code is worded, with the proxy the
  // check went through; a text without one stays as it came.
  expect(blocks(networkReport(clean(), offline))[1]).toBe('Интернет: не работает — no connection could be made');
  const coded: InternetCheck = {
    ...offline,
    steps: [
      ...online.steps.slice(0, 2),
      {
        id: 'http',
        ok: false,
        detail: 'no connection could be made (through the SOCKS proxy 127.0.0.1:1080)',
        detail_code: 'no_connection',
        proxy_kind: 'socks',
        proxy: '127.0.0.1:1080',
      },
    ],
  };
  expect(blocks(networkReport(clean(), coded))[1]).toBe(
    'Интернет: не работает — соединение не удалось установить (через SOCKS-прокси 127.0.0.1:1080)',
  );
});

test('restore report and log details', () => {
  const steps = [
    { id: 'a', label: 'A', ok: true, detail: 'ok' },
    { id: 'b', label: 'B', ok: false, detail: 'boom' },
    { id: 'c', label: 'C', ok: false, detail: 'x' },
  ];
  expect(restoreReport(steps)).toBe('[OK] A\n[ERR] B — boom\n[ERR] C — x');
  const own = {
    id: 'utun_destroy:utun0',
    label: 'U',
    ok: true,
    detail: 'оставлен как есть: это собственный интерфейс macOS',
    detail_code: 'system_tunnel' as const,
  };
  // What went well but is worth a word: a tunnel left alone, a route that
  // was not there.
  const gone = { id: 'route_a', label: 'R', ok: true, detail: 'not in table', detail_code: 'already_gone' as const };
  expect(restoreReport([own, { ...own, id: 'utun_destroy:utun4', detail: 'ok', detail_code: undefined }, gone])).toBe(
    '[OK] Уничтожение интерфейса utun0 — не тронут: это собственный интерфейс macOS, а не след VPN\n[OK] Уничтожение интерфейса utun4\n[OK] Удаление маршрута 0.0.0.0/1 — этого уже нет — удалять нечего',
  );
  expect(restoreDetail(steps, t)).toBe('2/3 шагов упали: B; C');
  expect(restoreDetail(steps.slice(0, 1), t)).toBe('все 1 шаг выполнены успешно');
  expect(diagnoseDetail(clean({ dns_servers: [], utun_interfaces: ['u'], healthy: false }))).toBe(
    'DNS: нет; utun: 1; подозрительных маршрутов: 0; здорова: нет',
  );
});

test('a restore cut short by a cancelled password window', () => {
  const held = {
    ok: false,
    detail: 'admin authorization failed/cancelled: 0:878: execution error: User canceled. (-128)',
    detail_code: 'prompt_cancelled' as const,
  };
  const steps = [
    { id: 'dns_flush', label: 'F', ok: true, detail: 'ok' },
    { id: 'mdns_restart', label: 'M', ...held },
    { id: 'route_a', label: 'R', ...held },
    { id: 'proxy_reset', label: 'P', ok: true, detail: 'ok' },
  ];
  expect(restoreReport(steps)).toBe(
    'Окно пароля администратора отменено: шаги [SKIP] не выполнялись.\n[OK] Очистка кэша DNS\n[SKIP] Перезапуск mDNSResponder\n[SKIP] Удаление маршрута 0.0.0.0/1\n[OK] Сброс всех прокси',
  );
  expect(restoreDetail(steps, t)).toBe('окно пароля отменено: не выполнено 2/4 шагов, которым нужен пароль');
  // The failed steps go by the labels the back end gave them.
  const failing = [...steps, { id: 'proxy_reset', label: 'P2', ok: false, detail: 'boom', target: 'Wi-Fi' }];
  expect(restoreDetail(failing, t)).toBe(
    'окно пароля отменено: не выполнено 2/5 шагов, которым нужен пароль; 1/5 шагов упали: P2',
  );
  expect([restoreOutcome(steps), restoreOutcome(steps.slice(0, 1))]).toEqual(['cancelled', 'ok']);
});

test('a restore that met a changed Mac ran nothing: not a failure', () => {
  const changed = [{ id: 'plan_changed', label: 'П', ok: false, detail: 'changed', detail_code: 'plan_changed' }];
  expect(restoreOutcome(changed)).toBe('not_run');
  expect(restoreDetail(changed, t)).toBe('не выполнено: с тех пор как вы видели план, на Mac что-то изменилось');
});

test('comparison lines', () => {
  expect(
    diffLines(
      {
        has_snapshot: true,
        new_utun: ['utun7', 'utun8'],
        new_suspicious_routes: ['a', 'b'],
        dns_changed: true,
        matches_snapshot: false,
      },
      t,
    ),
  ).toEqual(['• новые utun: utun7, utun8', '• новые подозрительные маршруты: 2', '• DNS изменился']);
});

// The reports and the log's own words are Russian in every language; what
// the window adds to a log detail follows the interface language.
test.each(['en', 'zh'] as const)('in %s: Russian reports and log words, the added detail translated', (lang) => {
  const words = (key: MessageKey) => translate(lang, key);
  const state = clean({
    pf_readable: false,
    healthy: false,
    connected_services: ['* (Connected) D1B3 VPN "WireGuard"'],
  });
  const steps = [
    { id: 'route_a', label: 'Удаление маршрута 0.0.0.0/1', ok: false, detail: 'boom' },
    { id: 'utun_destroy:utun0', label: 'У', ok: true, detail: 'оставлен', detail_code: 'system_tunnel' },
  ];
  expect(networkReport(state, offline)).toMatch(/^Статус сети: обнаружены проблемы\n\nИнтернет: не работает — /);
  expect(restoreReport(steps)).toBe(
    '[ERR] Удаление маршрута 0.0.0.0/1 — boom\n[OK] Уничтожение интерфейса utun0 — не тронут: это собственный интерфейс macOS, а не след VPN',
  );
  expect(restoreDetail(steps, words)).toBe('1/2 шагов упали: Удаление маршрута 0.0.0.0/1');
  const held = { ...steps[0], detail_code: 'prompt_cancelled' };
  expect(restoreDetail([held], words)).toBe(fillIn(words('logPromptSkipped'), { skipped: 1, total: 1 }));
  expect(/[\u0400-\u04ff]/.test(restoreDetail([held], words))).toBe(false);
});

// A proxy by macOS's names for its kinds, from the back end's record.
test.each([
  [{ service: 'Wi-Fi', kind: 'socks' as const, address: '127.0.0.1:1080' }, 'Wi-Fi: SOCKS-прокси 127.0.0.1:1080'],
  [
    { service: 'Home — Office', kind: 'discovery' as const, address: 'On' },
    'Home — Office: автообнаружение прокси включено',
  ],
])('proxy %o', (record, text) => {
  expect(proxyText({ line: 'the line', record }, t)).toBe(text);
});

test('a proxy line without a record stays as it came', () => {
  expect(proxyText({ line: 'Wi-Fi — SOCKS: 127.0.0.1:1080', record: null }, t)).toBe('Wi-Fi — SOCKS: 127.0.0.1:1080');
});

// The rules of /etc/resolver: a leftover is a problem the restore repairs,
// in the report as a ninth block only when there are any, each with who
// wrote it.
test('resolver files: a leftover is said, the user own listed as such', () => {
  const rule = {
    port: null,
    domain: null,
    symlink: false,
    unreadable: null,
  };
  const tailscale = {
    ...rule,
    name: 'search.tailscale',
    nameservers: [],
    search: ['example-tailnet.ts.net'],
    added_by: 'tailscaled',
    vpn_app: 'Tailscale',
    leftover: true,
  };
  const dnsmasq = {
    ...rule,
    name: 'test',
    nameservers: ['127.0.0.1'],
    port: 35353,
    search: [],
    added_by: null,
    leftover: false,
  };
  const state = clean({ resolver_files: [tailscale, dnsmasq] });
  const verdicts = networkVerdicts(state, t);
  expect(verdicts).toContainEqual({
    severity: 'warn',
    text: fillIn(t('vNetResolverLeftover'), { list: 'search.tailscale' }),
  });
  expect(networkNextStep({ state, internet: null, afterRepair: false, repairUnchecked: false })?.button).toBe(
    'restore',
  );
  // The user's own rule alone is nothing to repair.
  expect(overallSeverity(networkVerdicts(clean({ resolver_files: [dnsmasq] }), t))).toBe('ok');
  expect(networkReport(state).split('\n\n').at(-2)).toBe(
    'DNS-правила доменов (/etc/resolver):\n' +
      '  - search.tailscale: к коротким именам добавляется example-tailnet.ts.net; оставил Tailscale, который сейчас не запущен\n' +
      '  - test: имена в «test» ищутся через 127.0.0.1:35353; ваше собственное правило',
  );
  // A finding that names its app adds the apps' block, in Russian.
  expect(networkReport(state).split('\n\n').at(-1)).toBe('Приложения VPN:\n  - Осталось от Tailscale: 1 DNS-правило');
  // No files: the eight blocks alone.
  expect(networkReport(clean({ resolver_files: [] })).endsWith('System Extensions:\n  (пусто)')).toBe(true);
});

test('resolvers of a tunnel that is gone: said with what clears them, not the restore', () => {
  const state = clean({
    dead_tunnel_resolvers: [{ interface: 'utun2', domains: ['example.ts.net'], nameservers: ['100.100.100.100'] }],
  });
  const verdicts = networkVerdicts(state, t);
  expect(verdicts).toContainEqual({
    severity: 'info',
    text: fillIn(t('vNetDeadTunnelDns'), { domains: 'example.ts.net', interface: 'utun2' }),
  });
  expect(overallSeverity(verdicts)).toBe('ok');
});
