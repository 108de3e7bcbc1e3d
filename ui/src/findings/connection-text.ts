// A VPN connection of `scutil --nc list` as the user knows it: its name and
// its state in the interface language, "WireGuard — connected". A line of
// another shape keeps the tool's text, its state worded.
import type { MessageKey } from '../i18n';
import { connectionLine } from '../lib/connection-state';
import { parseVpnProfiles, type VpnStatus } from './vpn-profiles';

const STATE: Readonly<Record<Exclude<VpnStatus, 'other'>, MessageKey>> = {
  connected: 'ncConnected',
  connecting: 'ncConnecting',
  disconnected: 'ncDisconnected',
  disconnecting: 'ncDisconnecting',
};

export function connectionText(line: string, t: (key: MessageKey) => string): string {
  const [profile] = parseVpnProfiles([line]);
  if (!profile) return connectionLine(line, t);
  const state = profile.status === 'other' ? profile.statusText : t(STATE[profile.status]);
  return `${profile.name} — ${state.toLocaleLowerCase()}`;
}
