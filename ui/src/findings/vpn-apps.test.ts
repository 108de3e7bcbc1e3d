import { describe, expect, test } from 'vitest';
import type { VpnApp, VpnTrace, VpnTraceCategory } from '../bridge/records';
import { translate, type Lang, type MessageKey } from '../i18n';
import { appSummary, cleanupLines, conflictText } from './vpn-apps';

const tIn = (lang: Lang) => (key: MessageKey) => translate(lang, key);

const trace = (category: VpnTraceCategory, app: string | null = 'WireGuard'): VpnTrace => ({
  category,
  label: category,
  detail: '',
  pid: null,
  path: null,
  app,
});

// As the simulated Mac with a live tunnel has it.
const TRACES = (['process', 'process', 'process', 'extension', 'daemon', 'agent', 'service', 'app'] as const).map(
  (category) => trace(category),
);

const app = (over: Partial<VpnApp> = {}): VpnApp => ({
  name: 'WireGuard',
  category: 'vpn',
  traces: [0, 1, 2, 3, 4, 5, 6, 7],
  running: true,
  own_cleanup: [],
  ...over,
});

describe('appSummary', () => {
  test.each([
    {
      name: 'running, in English',
      lang: 'en' as const,
      app: app(),
      expected:
        'WireGuard is running: 3 processes, a system extension, a launch daemon, a launch agent, a network connection, an application',
    },
    {
      name: 'left, in English',
      lang: 'en' as const,
      app: app({ running: false, traces: [3, 7] }),
      expected: 'Left by WireGuard: a system extension, an application',
    },
    {
      name: 'Russian plural forms',
      lang: 'ru' as const,
      app: app({ running: false }),
      traces: [...Array.from({ length: 5 }, () => trace('process')), trace('app'), trace('app')],
      expected: 'Осталось от WireGuard: 5 процессов, 2 приложения',
    },
    {
      name: 'Russian one and few',
      lang: 'ru' as const,
      app: app({ traces: [0, 1, 2, 3] }),
      expected: 'WireGuard работает: 3 процесса, 1 системное расширение',
    },
    {
      // Listed by index, yet the trace names no app: it is not counted.
      name: 'a trace that names no app',
      lang: 'en' as const,
      app: app({ running: false, traces: [0, 1] }),
      traces: [trace('process'), trace('process', null)],
      expected: 'Left by WireGuard: a process',
    },
    {
      name: 'running with nothing left to count',
      lang: 'zh' as const,
      app: app({ traces: [] }),
      expected: 'WireGuard 正在运行。',
    },
  ])('$name', ({ lang, app, traces, expected }) => {
    const all = traces ?? TRACES;
    expect(appSummary(app, all, tIn(lang), lang)).toBe(expected);
  });
});

test('cleanupLines: the maker’s menu stays in English, what is not on this Mac is left out', () => {
  const lines = cleanupLines(
    app({
      own_cleanup: [
        { kind: 'menu', text: 'Deactivate tunnel', path: '', command: '', present: true },
        { kind: 'app', text: '', path: '/Applications/WireGuard.app', command: '', present: true },
        { kind: 'uninstaller', text: '', path: '', command: '', present: false },
        { kind: 'command', text: '', path: '', command: 'sudo wg-quick down <interface>', present: true },
      ],
    }),
    tIn('ru'),
  );
  expect(lines).toEqual([
    { kind: 'menu', sentence: 'У WireGuard есть свой способ выключиться — в его меню:', menu: '«Deactivate tunnel»' },
    { kind: 'app', label: 'Открыть WireGuard' },
    {
      kind: 'command',
      sentence: 'WireGuard выключается своей командой — скопируйте её и выполните в Терминале сами:',
      command: 'sudo wg-quick down <interface>',
    },
  ]);
});

describe('conflictText', () => {
  const apps = [app(), app({ name: 'LuLu', category: 'filter', traces: [] })];
  test.each([
    {
      lang: 'en' as const,
      conflict: { kind: 'two_vpns' as const, apps: ['WireGuard', 'Office VPN'] },
      expected:
        'WireGuard and Office VPN are on at the same time: they fight over your traffic. Turn off the rest — keep on only the one you need now.',
    },
    {
      lang: 'zh' as const,
      conflict: { kind: 'two_vpns' as const, apps: ['WireGuard', 'Office VPN', 'Tunnel'] },
      expected:
        'WireGuard、Office VPN 和 Tunnel 同时开启：它们会争夺您的流量。请关闭多余的——只保留您现在需要的那一个。',
    },
    {
      lang: 'en' as const,
      conflict: { kind: 'filter_and_vpn' as const, apps: ['LuLu', 'WireGuard'] },
      expected:
        'LuLu filters the traffic beside WireGuard: if sites do not open, turn off the filter in LuLu first, then try again.',
    },
    {
      lang: 'zh' as const,
      conflict: { kind: 'filter_and_vpn' as const, apps: ['LuLu', 'WireGuard'] },
      expected: 'LuLu 正在 WireGuard 之外另行过滤流量：如果网站打不开，请先关闭 LuLu 的过滤功能，然后再试一次。',
    },
  ])('$conflict.kind in $lang', ({ lang, conflict, expected }) => {
    expect(conflictText(conflict, apps, tIn(lang))).toBe(expected);
  });
});
