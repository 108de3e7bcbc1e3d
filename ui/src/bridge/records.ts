// The records the back end answers with, as the command table describes
// them. Keys are snake_case exactly as they arrive.

export type NetworkState = {
  dns_servers: string[];
  utun_interfaces: string[];
  suspicious_routes: string[];
  pf_anchors: string[];
  vpn_processes: string[];
  system_extensions: string[];
  proxies: string[];
  healthy: boolean;
  // False when pfctl was refused (it needs root): pf_anchors then tells
  // nothing. Missing from older restore points: read it as true.
  pf_readable?: boolean;
  // `scutil --nc list` lines of connected VPN services. Missing from older
  // restore points: read it as [].
  connected_services?: string[];
  // The back end's readings of the lines above. Only the check's answer has
  // them: a restore point keeps the lines alone.
  // One per suspicious_routes line it could read, in the same order.
  routes: RouteRecord[];
  // One per vpn_processes line it could read.
  processes: ProcessRecord[];
  // The extension rows of system_extensions, without counts and headers.
  extensions: ExtensionRecord[];
  // Every service of `scutil --nc list`, connected or not.
  connections: ConnectionRecord[];
  // One per proxies line, in the same order.
  proxy_settings: ProxyRecord[];
  // The command lines of the tools whose output the back end cut at its
  // limit: what they printed past it is missing. Empty when nothing was cut;
  // missing from older back ends.
  incomplete?: string[];
  // The per-domain DNS rules of /etc/resolver. Only the check's answer has
  // them; missing from older back ends.
  resolver_files?: ResolverFileRecord[];
  // Per-domain resolvers still bound to a tunnel that is gone, one per
  // interface. The check's answer only; missing from older back ends.
  dead_tunnel_resolvers?: { interface: string; domains: string[]; nameservers: string[] }[];
  // The VPN app each of dns_servers came from, in their order; null when
  // nothing names it. The check's answer only; missing from older back ends.
  dns_server_apps?: (string | null)[];
};

export type ResolverFileRecord = {
  // The file's name: the domain whose lookups it routes.
  name: string;
  nameservers: string[];
  port: number | null;
  search: string[];
  // The program a first-line "# Added by NAME" comment names.
  added_by: string | null;
  // Written by a VPN client that is not running now.
  leftover: boolean;
  domain: string | null;
  // Listed, never read through or removed.
  symlink: boolean;
  // Why it could not be read.
  unreadable: string | null;
  // The VPN app that comment names, by the catalogue; missing from older
  // back ends.
  vpn_app?: string | null;
};

export type ProxyRecord = {
  // The network service, as macOS names it.
  service: string;
  kind: 'http' | 'https' | 'socks' | 'pac' | 'discovery';
  // "host:port", the configuration's URL, "—" when none is set, "On" for discovery.
  address: string;
};

export type RouteRecord = {
  // As netstat prints it: "0/1", "128.0/1", "::/1".
  destination: string;
  gateway: string;
  // "" when the line names none.
  interface: string;
  family: 'inet' | 'inet6';
  // The VPN app it came from, by the catalogue's name; null or missing when unknown.
  vpn_app?: string | null;
};

export type ProcessRecord = {
  pid: string;
  // The executable's file name: "wireguard-go".
  program: string;
  path: string;
  // The outermost "X.app" on the path, without ".app" and cut to 60
  // characters; null when there is none or it is the program's own name.
  // Missing from older back ends.
  app?: string | null;
  // The VPN app it came from, by the catalogue's name; null or missing when unknown.
  vpn_app?: string | null;
};

export type ExtensionRecord = {
  // null when the listing shows "-".
  team_id: string | null;
  bundle_id: string;
  version: string;
  name: string;
  enabled: boolean;
  active: boolean;
  // The words in the row's brackets: "activated enabled".
  state: string;
  // "network_extension", "endpoint_security", "driver_extension", or ""
  // for a row before any group header.
  category: string;
  // The VPN app it came from, by the catalogue's name; null or missing when unknown.
  vpn_app?: string | null;
};

export type ConnectionRecord = {
  id: string;
  name: string;
  // "VPN (com.wireguard.macos)", "PPP --> L2TP".
  kind: string;
  // scutil's own word: "Connected", "Disconnected", …
  status: string;
  // The VPN app it came from, by the catalogue's name; null or missing when unknown.
  vpn_app?: string | null;
};

// A restore point's copy of a network state: the lines, not the readings.
export type SavedNetworkState = Omit<
  NetworkState,
  'routes' | 'processes' | 'extensions' | 'connections' | 'proxy_settings'
>;

export type Proxy = {
  enabled: boolean;
  server: string;
  port: number;
  // The proxy asked for a password. It lives in the keychain and is not
  // saved with the settings: the user types it again if asked.
  authenticated: boolean;
};

// The DNS and proxy settings of one network service.
export type ServiceSettings = {
  service: string;
  dns_servers: string[];
  search_domains: string[];
  web_proxy: Proxy;
  secure_web_proxy: Proxy;
  socks_proxy: Proxy;
  auto_proxy_url: string;
  auto_proxy_enabled: boolean;
  auto_discovery: boolean;
  bypass_domains: string[];
};

export type NetworkSnapshot = {
  taken_at: string;
  state: SavedNetworkState;
  // Missing from restore points taken before settings were saved with them;
  // such a point cannot be restored to.
  settings?: ServiceSettings[];
};

// One step a restore would run, in the order it would run them. `target`
// names the network service of the DNS and proxy steps; `left_alone` says
// why a tunnel will not be touched.
export type PlanEntry = {
  id: string;
  label: string;
  as_root: boolean;
  target?: string;
  // Why the job will not run, and which kind of reason that is.
  left_alone?: string;
  // A stop-all's pid that has ended, or now runs another program, is left
  // alone as well; "refused" is a target the program's own safety check
  // turned down (a daemon file root does not own, an invalid service id).
  left_alone_code?: 'system_tunnel' | 'in_restore_point' | 'refused' | 'already_ended' | 'not_signalled';
  // Route jobs: whether the table lists that route now (the IPv4 pair is
  // deleted either way).
  found?: boolean;
  // dns_restore and proxy_restore: the settings the service will have.
  sets?: ServiceSettings;
  // A stop-all's pid: entries: the program running under that pid.
  program?: string | null;
  // A stop-all's pid: and service: entries: the user's own attempt comes
  // first, and the run ends it as administrator only when that fails.
  as_root_if_needed?: boolean;
};

// A repair's plan, and the token that binds the repair to it: a repair sent
// with the token runs only while the Mac is as the plan found it.
export type Plan = {
  steps: PlanEntry[];
  token: string;
  // The user is not an administrator: the network settings change in the
  // one administrator batch too, and macOS asks for an administrator's name
  // and password.
  standard_account: boolean;
  // The command lines ("netstat -rn -f inet") whose read failed while the
  // plan was made: what depends on them is not in it. Missing from older
  // back ends.
  unread?: string[];
};

// What the last repair changed that can be put back.
export type UndoRecord = {
  id?: string;
  saved_at: string;
  before: 'restore' | 'stop_all';
  settings: ServiceSettings[];
  launchd_jobs: { domain: string; label: string; plist: string }[];
  // The system daemons undo turns back on as administrator: only those a
  // root-owned record vouches for. A system job not here stays off.
  root_items: UndoRootItem[];
  // Per service, what undo would put back that looks like a VPN left it.
  // Missing from older back ends.
  left_behind?: LeftBehind[];
  // The digest of exactly what undo would run now: sent back with the
  // undo, which runs nothing when it no longer matches.
  token: string;
  // System daemons undo leaves off: whether they were on before the stop
  // could not be read. Missing from older back ends.
  left_off?: UndoLeftOff[];
};

export type UndoLeftOff = { kind: 'daemon'; label: string; plist: string; code: 'state_unknown' };

export type LeftBehind = {
  service: string;
  // DNS servers that went through a VPN's tunnel when the repair began.
  dns_servers: string[];
  // Proxies on this Mac itself (127.0.0.1, ::1).
  proxies: ('web' | 'secure_web' | 'socks')[];
};

export type UndoRootItem = UndoRootDaemon | UndoRootResolverFile;

export type UndoRootDaemon = {
  kind: 'daemon';
  label: string;
  plist: string;
  loaded_before: boolean;
  enabled_before: boolean;
};

// A per-domain DNS rule the restore set aside, put back as administrator.
export type UndoRootResolverFile = {
  kind: 'resolver_file';
  name: string;
};

export type SnapshotDiff = {
  has_snapshot: boolean;
  new_utun: string[];
  new_suspicious_routes: string[];
  dns_changed: boolean;
  matches_snapshot: boolean;
};

export type RestoreStep = {
  id: string;
  label: string;
  ok: boolean;
  detail: string;
  // Why a step did not run, when the back end can name it: "prompt_cancelled"
  // is a step that needs root after the user cancelled the password window;
  // "not_brought_back" closes an undo with what it cannot return;
  // "plan_changed" is the one step of a repair that ran nothing because the
  // Mac changed since its plan; "already_on" and "was_off_before" are undo
  // steps that found an item on, or left it off as it was before the repair;
  // "state_unknown" an undo step that left an item off because its state
  // before the repair could not be read; "record_kept" the undo's last step
  // when a put-back failed and what undo needs to try again was kept.
  // A newer back end may send codes this window does not know: then
  // `detail` speaks.
  detail_code?:
    | 'prompt_cancelled'
    | 'plan_changed'
    | 'already_gone'
    | 'not_brought_back'
    | 'system_tunnel'
    | 'in_restore_point'
    | 'utun_held'
    | 'timed_out'
    | 'no_such_process'
    | 'already_ended'
    | 'unloaded_now'
    | 'disabled_only'
    | 'already_on'
    | 'was_off_before'
    | 'state_unknown'
    | 'record_kept'
    | (string & {});
  // What the step acts on: the network service of a DNS or proxy step, the
  // interface or process where the back end names one.
  target?: string;
};

export type InternetStepId = 'route' | 'dns' | 'http';

export type InternetStep = {
  id: InternetStepId;
  ok: boolean;
  // English technical text.
  detail: string;
  // The program's own reason for a failure ("no_answer", "login_page", …).
  detail_code?: string;
  // The http step's way out when a proxy is set, and the proxy's address.
  proxy_kind?: 'web' | 'socks' | 'secure_web' | 'auto_config';
  proxy?: string;
};

// The steps always come as route, dns, http.
export type InternetCheck = {
  online: boolean;
  first_failure: InternetStepId | null;
  steps: InternetStep[];
  // Proxies set for one interface or domain only, which the check did not
  // go through. Missing from older back ends.
  scoped_proxies?: ScopedProxy[];
};

export type ScopedProxy = {
  scope: string;
  kind: 'interface' | 'domain';
  web: string | null;
  secure_web: string | null;
  socks: string | null;
  auto_config: boolean;
};

export type ProcessInfo = {
  pid: string;
  cpu: string;
  mem: string;
  command: string;
  // The program's name, and the outermost "X.app" on its path when that
  // differs from it (null otherwise).
  program: string;
  app: string | null;
};

export type HealthReport = {
  top_cpu: ProcessInfo[];
  top_mem: ProcessInfo[];
  login_items: string[];
  launch_agents_user: string[];
  launch_agents_system: string[];
  launch_daemons_system: string[];
  disk_free: string;
  // (Size − Avail) / Size of the "/" row of disk_free, whole percent rounded
  // down; null when that row cannot be read. Absent from older back ends.
  disk_used_percent?: number | null;
  // The "/" row of disk_free in bytes; null when it cannot be read.
  disk_size_bytes: number | null;
  disk_available_bytes: number | null;
  // The command lines of the tools whose output the back end cut at its
  // limit: what they printed past it is missing. Empty when nothing was cut;
  // missing from older back ends.
  incomplete?: string[];
};

export type PersistenceItem = {
  path: string;
  location: 'user' | 'system';
  signed: boolean | null;
  program: string | null;
};

export type SecurityReport = {
  persistence_items: PersistenceItem[];
  gatekeeper_status: string;
  firewall_status: string;
  dns_servers: string[];
  public_ip: string | null;
  listening_ports: string[];
  vpn_profiles: string[];
  vpn_network_services: string[];
  // One per listening program, pid, address and port of listening_ports.
  ports: PortRecord[];
  // The services of vpn_profiles.
  connections: ConnectionRecord[];
  // 0 off, 1 on, 2 blocking all incoming; null when it cannot be read.
  firewall_state: 0 | 1 | 2 | null;
  gatekeeper_enabled: boolean | null;
  // The command lines of the tools whose output the back end cut at its
  // limit: what they printed past it is missing. Empty when nothing was cut;
  // missing from older back ends.
  incomplete?: string[];
};

export type PortRecord = {
  // lsof's COMMAND as printed: cut to nine characters, a space as "\x20".
  program: string;
  pid: string;
  // What comes before the last colon: "*", "127.0.0.1", "[::1]".
  address: string;
  port: string;
  // The executable's whole path from ps; null when ps did not list the pid.
  // Missing from older back ends.
  path?: string | null;
  // One of macOS's own services: information, not a finding to worry about.
  macos_service?: 'airplay_receiver' | null;
};

export type VpnTraceCategory = 'process' | 'extension' | 'daemon' | 'agent' | 'service' | 'app';

export type VpnTrace = {
  category: VpnTraceCategory;
  label: string;
  detail: string;
  pid: string | null;
  path: string | null;
  // A service's row of `scutil --nc list`; other categories have none, and
  // older back ends send none at all.
  connection?: ConnectionRecord;
  // The VPN app it came from, by the catalogue's name; null when nothing
  // there names it. Missing from older back ends.
  app?: string | null;
};

// A maker's own way to clean up: a menu item (`text`, in English, as the
// maker words it), an app or uninstaller on this Mac (`path`, `present`),
// or a command for the user to copy (`command`), never run.
export type OwnCleanup = {
  kind: 'menu' | 'app' | 'uninstaller' | 'command';
  text: string;
  path: string;
  command: string;
  present: boolean;
};

export type VpnApp = {
  name: string;
  category: 'vpn' | 'corporate' | 'mesh' | 'filter';
  // Indexes into the scan's traces.
  traces: number[];
  running: boolean;
  own_cleanup: OwnCleanup[];
};

// Two at once: VPNs running together, or a content filter or DNS proxy
// beside a VPN; `apps` by name (a connection no app claims by its own).
export type VpnConflict = {
  apps: string[];
  kind: 'two_vpns' | 'filter_and_vpn';
};

export type VpnScan = {
  traces: VpnTrace[];
  any_active: boolean;
  // The command lines of the tools whose output the back end cut at its
  // limit: what they printed past it is missing. Empty when nothing was cut;
  // missing from older back ends.
  incomplete?: string[];
  // Missing from older back ends.
  apps?: VpnApp[];
  conflicts?: VpnConflict[];
};

export type StopAllResult = {
  stop: {
    ok: boolean;
    detail: string;
    disabled_only: string[];
    services_disconnected: number;
    services_total: number;
    processes_stopped: number;
    processes_total: number;
    agents_stopped: number;
    agents_total: number;
    daemons_stopped: number;
    daemons_total: number;
    // The labels of the stop steps that failed, and their ids
    // ("daemon:NAME", "agent:NAME", "pid:PID", "service:ID").
    failed: string[];
    failed_ids: string[];
    // The password window was cancelled: only what runs as the user ran.
    cancelled: boolean;
    // The Mac changed since the plan: nothing ran.
    plan_changed?: boolean;
  };
  restore: RestoreStep[];
};

export type FixResult = {
  ok: boolean;
  detail: string;
  // A detail the program knows ("timed_out", "unloaded_now", …), for the
  // window to word in its language.
  detail_code?: string;
};

export type AppSettings = {
  language: string;
  consent_accepted: boolean;
  // The short login name and the computer name (scutil --get ComputerName):
  // null when they could not be read, missing from older back ends.
  user_name?: string | null;
  computer_name?: string | null;
};
