// VPN configurations from `scutil --nc list` lines and the VPN-looking
// names of `networksetup -listallnetworkservices`.

export type VpnStatus = 'connected' | 'connecting' | 'disconnected' | 'disconnecting' | 'other';

export type VpnProfile = {
  name: string;
  // What kind of VPN: "L2TP", "IKEv2", or the app's id for an app's own VPN.
  kind: string;
  byApp: boolean;
  status: VpnStatus;
  // The tool's own word, for a status not in the list above.
  statusText: string;
  enabled: boolean;
};

const STATUSES: Record<string, VpnStatus> = {
  connected: 'connected',
  connecting: 'connecting',
  disconnected: 'disconnected',
  disconnecting: 'disconnecting',
};

// "* (Connected)   UUID  TYPE  "Name"   [Kind:Detail]"; the id and the type
// between the status and the name are not needed.
const ROW = /^(\*)?\s*\(([^)]*)\)\s+.*?"(.*)"\s*\[([^\]]*)\]\s*$/;

// The header ("Available network connection services…") and lines that do
// not have the row's shape are skipped: the raw text still shows them.
export function parseVpnProfiles(lines: readonly string[]): VpnProfile[] {
  const out: VpnProfile[] = [];
  for (const line of lines) {
    const row = ROW.exec(line.trim());
    if (!row) continue;
    const [, star, status, name, kind] = row;
    const [family, ...rest] = kind.split(':');
    const detail = rest.join(':');
    out.push({
      name,
      kind: detail || family,
      byApp: family === 'VPN' && detail !== '',
      status: STATUSES[status.trim().toLowerCase()] ?? 'other',
      statusText: status.trim(),
      enabled: star === '*',
    });
  }
  return out;
}

export type NetworkService = { name: string; enabled: boolean };

// networksetup marks a switched-off service with a leading "*".
export function parseNetworkService(line: string): NetworkService {
  const text = line.trim();
  return text.startsWith('*') ? { name: text.slice(1).trim(), enabled: false } : { name: text, enabled: true };
}
