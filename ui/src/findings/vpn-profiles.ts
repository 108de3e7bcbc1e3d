// VPN configurations from the back end's reading of `scutil --nc list`, and
// the VPN-looking names of `networksetup -listallnetworkservices`.
import type { ConnectionRecord } from '../bridge/records';

export type VpnStatus = 'connected' | 'connecting' | 'disconnected' | 'disconnecting' | 'other';

export type VpnProfile = {
  name: string;
  // What kind of VPN: "L2TP", "IPSec", or the app's id for an app's own VPN.
  kind: string;
  byApp: boolean;
  status: VpnStatus;
  // The tool's own word, for a status not in the list above.
  statusText: string;
  enabled: boolean;
};

const STATUSES: Readonly<Record<string, VpnStatus>> = {
  connected: 'connected',
  connecting: 'connecting',
  disconnected: 'disconnected',
  disconnecting: 'disconnecting',
};

export function vpnStatus(status: string): VpnStatus {
  return STATUSES[status.trim().toLowerCase()] ?? 'other';
}

const APP_VPN = 'VPN (';
const VIA = ' --> ';

// scutil's type column: "VPN (com.wireguard.macos)" is an app's own VPN,
// "PPP --> L2TP" a built-in one carried over PPP; the part that names it.
function kindOf(kind: string): { kind: string; byApp: boolean } {
  const text = kind.trim();
  if (text.startsWith(APP_VPN) && text.endsWith(')') && text.length > APP_VPN.length + 1) {
    return { kind: text.slice(APP_VPN.length, -1), byApp: true };
  }
  const via = text.lastIndexOf(VIA);
  return { kind: via >= 0 ? text.slice(via + VIA.length).trim() : text, byApp: false };
}

// scutil marks an enabled service with a leading "*"; the record does not
// carry the mark, so it is looked up on the service's own line. A service
// whose line is not there counts as enabled, so no "off" badge is guessed.
function enabledIn(lines: readonly string[], id: string): boolean {
  const line = lines.find((text) => text.includes(id));
  return line === undefined || line.trimStart().startsWith('*');
}

// A service without a name is not a configuration the user made: the raw
// text still shows it.
export function vpnProfiles(connections: readonly ConnectionRecord[], lines: readonly string[] = []): VpnProfile[] {
  return connections
    .filter((connection) => connection.name !== '')
    .map((connection) => ({
      name: connection.name,
      ...kindOf(connection.kind),
      status: vpnStatus(connection.status),
      statusText: connection.status.trim(),
      enabled: enabledIn(lines, connection.id),
    }));
}

export type NetworkService = { name: string; enabled: boolean };

// networksetup marks a switched-off service with a leading "*".
export function parseNetworkService(line: string): NetworkService {
  const text = line.trim();
  return text.startsWith('*') ? { name: text.slice(1).trim(), enabled: false } : { name: text, enabled: true };
}
