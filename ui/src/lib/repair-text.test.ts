import { describe, expect, test } from 'vitest';
import type { Plan, PlanEntry, Proxy, UndoRecord } from '../bridge/records';
import { restoreStep, serviceSettings } from '../bridge/sample-records';
import { LANGUAGES, translate, type Lang, type MessageKey } from '../i18n';
import { fillIn } from './fill-in';
import { planDetail, restorePlanText } from './restore-plan';
import { stepDetail, stepLabel } from './step-text';
import { undoDetail, undoNote, undoPlanText, undoText } from './undo-text';

// Each line as its key and what filled its slots, so that the rows say which
// sentence comes with what, whatever its wording; unfilled slots go.
const keyed = (key: MessageKey) => (key === 'listSeparator' ? ', ' : `${key}: {list}{count}{name}`);
const unslotted = (line: string) => line.replace(/\{\w+\}/g, '');

const user = (id: string, target?: string): PlanEntry => ({
  id,
  label: id,
  as_root: false,
  ...(target ? { target } : {}),
});
const root = (id: string, code?: PlanEntry['left_alone_code']): PlanEntry => ({
  id,
  label: id,
  as_root: !code,
  ...(code ? { left_alone: 'why', left_alone_code: code } : {}),
});
const route = (id: string, found: boolean): PlanEntry => ({ ...root(id), found });
const SYSTEM = 'system_tunnel';
const SAVED = 'in_restore_point';
// The IPv4 pair is in every plan; only one of them is there now.
const middle = [root('mdns_restart'), route('route_a', true), route('route_b', false)];
const firewall = [root('pf_flush'), root('pf_reload')];
const planOf = (steps: PlanEntry[], standard_account = false): Plan => ({
  steps,
  token: 'ab'.repeat(32),
  standard_account,
});

const settings = serviceSettings;

describe('a restore plan in words', () => {
  test.each([
    {
      // Every plan saves what undo needs first: no line of its own.
      name: 'a plain restore of VPN leftovers',
      daemon: null,
      plan: [
        root('undo_record'),
        user('dns_reset', 'Wi-Fi'),
        user('dns_reset', 'Thunderbolt Bridge'),
        user('dns_flush'),
        ...middle,
        route('route6:8000::/1%utun4', true),
        root('utun_destroy:utun4'),
        root('utun_destroy:utun5'),
        ...firewall,
        user('proxy_reset', 'Wi-Fi'),
        user('proxy_reset', 'Thunderbolt Bridge'),
      ],
      warning: false,
      lines: [
        'planDnsAuto: Wi-Fi, Thunderbolt Bridge',
        'planDnsCache: ',
        'planRoutes: 2',
        'planTunnels: 2',
        'planFirewall: ',
        'planProxyOff: Wi-Fi, Thunderbolt Bridge',
      ],
      password: 'planPassword',
    },
    {
      name: 'back to a restore point taken with a VPN on',
      daemon: null,
      plan: [
        user('restore_point_vpn'),
        user('dns_restore', 'Wi-Fi'),
        user('dns_reset', 'USB LAN'),
        user('dns_flush'),
        ...middle,
        root('utun_destroy:utun0', SYSTEM),
        root('utun_destroy:utun4', SAVED),
        root('utun_destroy:utun7'),
        ...firewall,
        user('proxy_restore', 'Wi-Fi'),
        user('proxy_reset', 'USB LAN'),
      ],
      warning: true,
      lines: [
        'planDnsSaved: Wi-Fi',
        'planDnsAuto: USB LAN',
        'planDnsCache: ',
        'planRoutes: 1',
        'planTunnels: 1',
        'planTunnelsSystem: 1',
        'planTunnelsSaved: 1',
        'planFirewall: ',
        'planProxySaved: Wi-Fi',
        'planProxyOff: USB LAN',
      ],
      password: 'planPassword',
    },
    {
      name: "only macOS's own tunnels: none to close",
      daemon: null,
      plan: [...middle, root('utun_destroy:utun0', SYSTEM), root('utun_destroy:utun1', SYSTEM), ...firewall],
      warning: false,
      lines: ['planDnsCache: ', 'planRoutes: 1', 'planTunnelsSystem: 2', 'planFirewall: '],
      password: 'planPassword',
    },
    {
      name: 'a daemon to end, and a step this window does not know',
      daemon: 'tun2socks',
      plan: [...middle, root('kill_daemon'), root('new_step')],
      warning: false,
      lines: ['planDnsCache: ', 'planRoutes: 1', 'planKillDaemon: tun2socks', 'new_step'],
      password: 'planPassword',
    },
    {
      // Set aside as administrator before the cache is flushed; said once by name.
      name: 'DNS rules a VPN left behind',
      daemon: null,
      plan: [root('undo_record'), root('resolver:search.tailscale'), root('resolver:example.ts.net'), ...middle],
      warning: false,
      lines: ['planResolverFiles: search.tailscale, example.ts.net', 'planDnsCache: ', 'planRoutes: 1'],
      password: 'planPassword',
    },
    {
      name: 'a daemon name no process has, and nothing as administrator',
      daemon: 'ghost',
      plan: [user('dns_reset', 'Wi-Fi'), root('kill_daemon', 'refused')],
      warning: false,
      lines: ['planDnsAuto: Wi-Fi', 'planKillDaemonNone: ghost'],
      password: null,
    },
    {
      // Not counted with what the restore point kept, nor as closed.
      name: "what the program's own check turned down is said apart",
      daemon: null,
      plan: [root('utun_destroy:utun4'), root('utun_destroy:utun9', 'refused'), root('new_step', 'refused')],
      warning: false,
      lines: ['planTunnels: 1', 'planRefused: stepUtunDestroy: utun9, new_step'],
      password: 'planPassword',
    },
    {
      // The settings steps run as administrator too, so macOS asks for one.
      name: "a stop-all's plan for a user who is not an administrator: its stop entries are worded above it",
      daemon: null,
      standard: true,
      plan: [
        user('service:D1B3', 'D1B3'),
        user('agent:com.example.helper.plist', '/Users/me/Library/LaunchAgents/com.example.helper.plist'),
        { ...root('pid:4242'), target: '4242', program: 'tun2socks' },
        root('daemon:com.example.vpnd.plist'),
        root('daemon:com.example.odd.plist', 'refused'),
        root('undo_record'),
        { ...root('dns_reset'), target: 'Wi-Fi' },
        root('dns_flush'),
        ...middle,
        { ...root('proxy_reset'), target: 'Wi-Fi' },
      ],
      warning: false,
      lines: ['planDnsAuto: Wi-Fi', 'planDnsCache: ', 'planRoutes: 1', 'planProxyOff: Wi-Fi'],
      password: 'planPasswordStandard',
    },
  ])('$name', ({ plan, daemon, warning, lines, password, standard = false }) => {
    const text = restorePlanText(planOf(plan, standard), keyed, daemon);
    expect(text.lines.map(unslotted)).toEqual(lines);
    expect(text.warning).toBe(warning ? keyed('planVpnWarning') : null);
    expect(text.password).toBe(password && keyed(password as MessageKey));
  });

  // A stop the user's own attempt may finish needs the password only perhaps.
  const ifNeeded = (id: string): PlanEntry => ({ ...user(id, id.slice(id.indexOf(':') + 1)), as_root_if_needed: true });
  test.each([
    {
      name: 'only stops the user may finish: perhaps',
      plan: [ifNeeded('pid:4242'), ifNeeded('service:D1B3'), user('dns_reset', 'Wi-Fi')],
      standard: false,
      password: 'planPasswordMaybe',
    },
    {
      name: 'beside work that surely needs it: surely',
      plan: [ifNeeded('pid:4242'), root('undo_record'), root('route_a')],
      standard: false,
      password: 'planPassword',
    },
    {
      name: 'surely, for a user who is not an administrator',
      plan: [ifNeeded('pid:4242'), { ...root('dns_reset'), target: 'Wi-Fi' }],
      standard: true,
      password: 'planPasswordStandard',
    },
    {
      name: 'a pid that has ended is left alone: nothing to ask',
      plan: [{ ...ifNeeded('pid:4242'), left_alone: 'ended', left_alone_code: 'already_ended' as const }],
      standard: false,
      password: null,
    },
  ])('the password line: $name', ({ plan, standard, password }) => {
    expect(restorePlanText(planOf(plan, standard), keyed).password).toBe(password && keyed(password as MessageKey));
  });

  test.each([
    {
      unread: ['ifconfig -l', 'netstat -rn -f inet'],
      hint: "Part of this Mac's state couldn't be read (ifconfig -l, netstat -rn -f inet) — what depends on it is not in this plan.",
    },
    { unread: [], hint: null },
    // From an older back end.
    { unread: undefined, hint: null },
  ])('what could not be read for the plan: $unread', ({ unread, hint }) => {
    const plan = { ...planOf([user('dns_flush')]), ...(unread ? { unread } : {}) };
    const text = restorePlanText(plan, (key) => translate('en', key));
    expect(text.unread).toBe(hint);
    expect(text.lines).toEqual([
      'The Mac forgets the site addresses it remembered (the DNS cache) and looks them up afresh.',
    ]);
  });

  test('back to a restore point: each service with the values it gets', () => {
    const on = (server: string, port: number): Proxy => ({ enabled: true, server, port, authenticated: false });
    const plan = planOf([
      {
        ...user('dns_restore', 'Wi-Fi'),
        sets: settings('Wi-Fi', { dns_servers: ['1.1.1.1', '9.9.9.9'], search_domains: ['corp.example'] }),
      },
      { ...user('dns_restore', 'Ethernet'), sets: settings('Ethernet', { dns_servers: [] }) },
      // A plan without the values names the service only.
      user('dns_restore', 'USB LAN'),
      {
        ...user('proxy_restore', 'Wi-Fi'),
        sets: settings('Wi-Fi', {
          web_proxy: on('10.0.0.1', 8080),
          secure_web_proxy: { ...on('10.0.0.2', 8443), enabled: false },
          socks_proxy: on('::1', 1080),
          auto_proxy_enabled: true,
          auto_proxy_url: 'http://wpad/proxy.pac',
          auto_discovery: true,
        }),
      },
      { ...user('proxy_restore', 'Ethernet'), sets: settings('Ethernet') },
    ]);
    expect(restorePlanText(plan, (key) => translate('en', key)).lines).toEqual([
      'DNS for Wi-Fi goes back to the restore point: 1.1.1.1, 9.9.9.9; search domains: corp.example.',
      'DNS for Ethernet goes back to the restore point: automatic (your router provides it).',
      'DNS servers and search domains go back to those in the restore point for: USB LAN.',
      'Proxies for Wi-Fi go back to the restore point: web proxy 10.0.0.1:8080, SOCKS proxy [::1]:1080, automatic configuration from http://wpad/proxy.pac, automatic proxy discovery.',
      'Proxies for Ethernet go back to the restore point: no proxy.',
    ]);
    expect(restorePlanText(plan, (key) => translate('zh', key)).lines[0]).toBe(
      '连接“Wi-Fi”的 DNS 将恢复为还原点中的设置：1.1.1.1、9.9.9.9；搜索域：corp.example。',
    );
  });

  test("the log counts the steps and keeps the back end's reason for what its check turned down", () => {
    const plan = planOf([
      root('route_a'),
      { ...root('daemon:com.x.odd.plist', 'refused'), target: 'com.x.odd.plist', left_alone: 'not owned by root' },
      root('utun_destroy:utun0', SYSTEM),
    ]);
    expect(planDetail(plan, (key) => translate('en', key))).toBe(
      'steps: 3; with the password: 1; left alone: Turning off the start-up item com.x.odd.plist (not owned by root)',
    );
    expect(planDetail(planOf([root('route_a')]), (key) => translate('ru', key))).toBe('шагов: 1; с паролем: 1');
  });

  test('reads as a sentence in each language', () => {
    const plan = [
      user('dns_reset', 'Wi-Fi'),
      user('dns_reset', 'Ethernet'),
      route('route_a', true),
      route('route_b', true),
    ];
    expect(restorePlanText(planOf(plan), (key) => translate('en', key)).lines).toEqual([
      'DNS goes back to automatic (your router provides it) for: Wi-Fi, Ethernet.',
      'VPN routes that send all traffic into a tunnel are removed (2 in all).',
    ]);
    expect(restorePlanText(planOf(plan), (key) => translate('zh', key)).lines[0]).toBe(
      '以下连接的 DNS 将改回自动（由路由器提供）：Wi-Fi、Ethernet。',
    );
  });
});

describe('undo in words', () => {
  const daemon = (label: string) => ({ domain: 'system', label, plist: `/Library/LaunchDaemons/${label}.plist` });
  const agent = (label: string) => ({
    domain: 'gui/501',
    label,
    plist: `/Users/me/Library/LaunchAgents/${label}.plist`,
  });
  const rootItem = ({ label, plist }: { label: string; plist: string }) => ({
    kind: 'daemon' as const,
    label,
    plist,
    loaded_before: true,
    enabled_before: true,
  });
  // Midday UTC is the same date in every time zone a test machine has.
  const record = (over: Partial<UndoRecord>): UndoRecord => ({
    saved_at: '2026-03-15T12:00:00Z',
    before: 'restore',
    settings: [],
    launchd_jobs: [],
    root_items: [],
    token: 'cd'.repeat(32),
    ...over,
  });

  test.each([
    {
      // A system daemon no root-owned record vouches for stays off: it is
      // neither counted nor listed.
      name: 'a stop-all: settings of each connection, the own start-up items, the daemons by name',
      lang: 'en' as const,
      record: record({
        before: 'stop_all',
        settings: [settings('Wi-Fi'), settings('Thunderbolt Bridge')],
        launchd_jobs: [
          daemon('com.example.vpnd'),
          daemon('com.example.unvouched'),
          agent('com.example.helper'),
          agent('com.example.tray'),
        ],
        root_items: [
          rootItem(daemon('com.example.vpnd')),
          rootItem({ label: '', plist: '/Library/LaunchDaemons/x.plist' }),
        ],
      }),
      head: /^All VPNs stopped and the network restored, March 15, 2026 at \d/,
      lines: [
        'Undoing it puts back the DNS and proxy settings these connections had before: Wi-Fi, Thunderbolt Bridge.',
        'Start-up items it turns back on: 2.',
      ],
      rootItems: ['com.example.vpnd (/Library/LaunchDaemons/com.example.vpnd.plist)', '/Library/LaunchDaemons/x.plist'],
    },
    {
      name: 'a restore: settings only, the date as Russian writes it',
      lang: 'ru' as const,
      record: record({ settings: [settings('Wi-Fi')] }),
      head: /^Восстановление сети, 15 марта 2026/,
      lines: ['Отмена вернёт настройки DNS и прокси, какие были до исправления, для подключений: Wi-Fi.'],
    },
    {
      // A DNS rule comes back as administrator too, said by name, not as a start-up item.
      name: 'a restore that set a DNS rule aside',
      lang: 'en' as const,
      record: record({ root_items: [{ kind: 'resolver_file', name: 'search.tailscale' }] }),
      head: /^Network restore, March 15, 2026 at \d/,
      lines: ['Also puts back the DNS rules it set aside, with the administrator password: search.tailscale.'],
    },
    {
      name: 'a date the back end did not write as one stays as it came',
      lang: 'zh' as const,
      record: record({ saved_at: 'yesterday' }),
      head: /^恢复网络，yesterday。$/,
      lines: [],
    },
  ])('$name', ({ lang, record, head, lines, rootItems = [] }) => {
    const text = undoText(record, (key) => translate(lang, key), lang);
    expect(text.head).toMatch(head);
    expect(text.lines).toEqual(lines);
    expect(text.rootItems).toEqual(rootItems);
  });

  test('the undo plan names each DNS rule it puts back, behind the password', () => {
    const plan = undoPlanText(record({ root_items: [{ kind: 'resolver_file', name: 'search.tailscale' }] }), (key) =>
      translate('en', key),
    );
    expect(plan.lines).toEqual(['Put the DNS rule back: search.tailscale']);
    expect(plan.password).toBe(translate('en', 'planPassword'));
  });

  const step = restoreStep;

  test.each([
    {
      s: step('dns_reset', { target: 'Wi-Fi' }),
      en: 'Resetting DNS to automatic (Wi-Fi)',
      zh: '将 DNS 恢复为自动（Wi-Fi）',
    },
    { s: step('dns_restore', { target: 'Wi-Fi' }), en: 'Bringing back DNS settings (Wi-Fi)' },
    { s: step('dns_flush'), en: 'Clearing the DNS cache', zh: '清除 DNS 缓存' },
    { s: step('mdns_restart'), en: 'Restarting the macOS address lookup service (mDNSResponder)' },
    { s: step('route_a'), en: 'Removing the VPN route 0.0.0.0/1', zh: '删除 VPN 路由 0.0.0.0/1' },
    { s: step('route_b'), en: 'Removing the VPN route 128.0.0.0/1' },
    {
      s: step('route6:8000::/1%utun4'),
      en: 'Removing the IPv6 route 8000::/1 (utun4)',
      zh: '删除 IPv6 路由 8000::/1（utun4）',
    },
    { s: step('utun_destroy:utun3'), en: 'Closing the tunnel utun3', zh: '关闭隧道 utun3' },
    { s: step('resolver:search.tailscale'), en: 'Setting aside the DNS rule search.tailscale' },
    { s: step('resolver_back:search.tailscale'), en: 'Putting back the DNS rule search.tailscale' },
    { s: step('pf_flush'), en: 'Clearing all firewall (pf) rules' },
    { s: step('pf_reload'), en: 'Loading the standard firewall rules again (/etc/pf.conf)' },
    // The program's name is the step's target; the label is the back end's own words.
    {
      s: step('kill_daemon', { target: 'wg-go', label: 'Завершение процесса «openvpn»' }),
      en: 'Ending the program “wg-go”',
    },
    { s: step('proxy_reset', { target: 'Ethernet' }), en: 'Turning off all proxies (Ethernet)' },
    { s: step('proxy_restore', { target: 'Wi-Fi' }), en: 'Bringing back proxy settings (Wi-Fi)' },
    { s: step('undo_save', { ok: false }), en: 'Saving the settings for undo' },
    { s: step('undo_record'), en: 'Saving what undo may turn back on', zh: '保存撤销时可重新启用的项目' },
    { s: step('undo_record_clear'), en: 'Clearing what undo no longer needs', zh: '清除撤销不再需要的记录' },
    { s: step('plan_changed', { ok: false }), en: 'Checking the Mac against the plan you saw' },
    { s: step('job:com.example.vpnd'), en: 'Turning a start-up item back on (com.example.vpnd)' },
    { s: step('not_brought_back'), en: 'What is not brought back' },
    { s: step('daemon:com.example.vpnd'), en: 'Turning off the start-up item com.example.vpnd' },
    { s: step('agent:com.example.agent'), en: 'Turning off the start-up item com.example.agent' },
    { s: step('pid:4242'), en: 'Ending process 4242', zh: '结束进程 4242' },
    { s: step('service:D1B3'), en: 'Disconnecting the VPN connection D1B3', zh: '断开 VPN 连接 D1B3' },
    // An id this window does not know keeps the back end's label.
    { s: step('something_new'), en: 'метка something_new', zh: 'метка something_new' },
  ])('step $s.id in English and Chinese', ({ s, en, zh }) => {
    expect(stepLabel(s, (key) => translate('en', key))).toBe(en);
    if (zh) expect(stepLabel(s, (key) => translate('zh', key))).toBe(zh);
  });

  test.each([
    { code: 'prompt_cancelled', en: 'not done: the password window was cancelled' },
    { code: 'system_tunnel', en: 'left alone: it belongs to macOS itself, not to a VPN' },
    { code: 'in_restore_point', en: 'left alone: it was there in the restore point too' },
    { code: 'utun_held', en: 'the tunnel is still held by a running VPN — that is expected while the VPN is on' },
    { code: 'timed_out', en: 'took too long and was stopped' },
    { code: 'no_such_process', en: 'no running program has that name' },
    { code: 'already_ended', en: 'the program had already ended' },
    { code: 'plan_changed', en: 'not done: something changed on this Mac since you saw the plan' },
    { code: 'already_gone', en: 'already gone — nothing to remove' },
    { code: 'unloaded_now', en: 'stopped at once' },
    { code: 'already_on', en: 'it was already on' },
    { code: 'was_off_before', en: 'left off: it was off before the repair too' },
    {
      code: 'state_unknown',
      en: "left off: it couldn't be told whether it was on before the repair. If you need it, turn it on in its own app or settings",
    },
    { code: 'record_kept', en: 'kept: not everything could be put back, so undo can be tried again' },
    // The tool's own text, as it is, for a code not known here or none.
    { code: 'brand_new', en: 'Operation not permitted' },
    { code: undefined, en: 'Operation not permitted' },
  ])('detail $code', ({ code, en }) => {
    const s = step('pf_flush', { ok: false, detail: 'Operation not permitted', detail_code: code });
    expect(stepDetail(s, (key) => translate('en', key))).toBe(en);
  });

  // Said after a step that went well without turning its item on.
  test.each([
    { s: step('job:a', { detail_code: 'was_off_before' }), note: 'left off: it was off before the repair too' },
    { s: step('job:a', { detail_code: 'already_on' }), note: 'it was already on' },
    {
      s: step('job:a', { detail_code: 'state_unknown' }),
      note: "left off: it couldn't be told whether it was on before the repair. If you need it, turn it on in its own app or settings",
    },
    {
      s: step('undo_record_clear', { detail_code: 'record_kept' }),
      note: 'kept: not everything could be put back, so undo can be tried again',
    },
    { s: step('job:a'), note: null },
    { s: step('job:a', { ok: false, detail: 'boom', detail_code: 'timed_out' }), note: null },
  ])('undo note for $s.detail_code', ({ s, note }) => {
    expect(undoNote(s, (key) => translate('en', key))).toBe(note);
  });

  // The back end's own label and detail are Russian: each language words
  // these itself, on the card, in the plan and beside the steps.
  describe('what an undo leaves off, keeps and clears, in every language', () => {
    const vpnd = { label: 'com.example.vpnd', plist: '/Library/LaunchDaemons/com.example.vpnd.plist' };
    const leftOff = record({ left_off: [{ kind: 'daemon', ...vpnd, code: 'state_unknown' }] });
    const unknown = step('job:com.example.vpnd', { detail: 'состояние неизвестно', detail_code: 'state_unknown' });
    const kept = step('undo_record_clear', { detail: 'запись сохранена', detail_code: 'record_kept' });
    type Tr = (key: MessageKey) => string;
    const cases: {
      name: string;
      words: (t: Tr, lang: Lang) => (string | null | undefined)[];
      said: (t: Tr) => string;
    }[] = [
      {
        name: 'the step that clears the used record',
        words: (t) => [stepLabel(kept, t)],
        said: (t) => t('stepUndoRecordClear'),
      },
      {
        name: 'a start-up item left off, its state unknown',
        words: (t) => [stepDetail(unknown, t), undoNote(unknown, t)],
        said: (t) => t('detailStateUnknown'),
      },
      {
        name: 'the record kept for another try',
        words: (t) => [stepDetail(kept, t), undoNote(kept, t)],
        said: (t) => t('detailRecordKept'),
      },
      {
        name: 'the daemons left off, on the card and in the plan',
        words: (t, lang) => [undoText(leftOff, t, lang).lines.at(-1), undoPlanText(leftOff, t).leftOff],
        said: (t) => fillIn(t('undoLeftOff'), { list: fillIn(t('undoRootItem'), vpnd) }),
      },
    ];
    test.each(cases.flatMap((c) => LANGUAGES.map(({ code }) => ({ ...c, lang: code }))))(
      '$name ($lang)',
      ({ words, said, lang }) => {
        const t = (key: MessageKey) => translate(lang, key);
        for (const word of words(t, lang)) expect(word).toBe(said(t));
        if (lang !== 'ru') expect(said(t)).not.toBe(said((key) => translate('ru', key)));
      },
    );

    test('nothing left off: no word of it', () => {
      const t = (key: MessageKey) => translate('en', key);
      expect(undoText(record({}), t, 'en').lines).toEqual([]);
      expect(undoPlanText(record({ left_off: [] }), t).leftOff).toBeNull();
    });
  });

  test('the log counts the undo steps, not the closing note', () => {
    const held = { ok: false, detail: 'cancelled', detail_code: 'prompt_cancelled' as const };
    const steps = [
      step('dns_restore'),
      step('proxy_restore', { ok: false, detail: 'boom' }),
      step('job:a', held),
      step('not_brought_back', { detail_code: 'not_brought_back' }),
    ];
    expect(undoDetail(steps, (key) => translate('ru', key))).toBe(
      'выполнено шагов: 1/3; окно пароля отменено: не выполнено 1; упали: Возврат настроек прокси',
    );
  });
});
