// System extensions from the back end's reading of `systemextensionsctl
// list`: one finding per extension row.
import type { ExtensionRecord } from '../bridge/records';

export type ExtensionKind = 'network' | 'security' | 'driver' | 'other';

export type SystemExtension = {
  name: string;
  bundleId: string;
  version: string;
  // null when the listing shows "-" (no developer team, as a locally
  // built extension has).
  team: string | null;
  // The words inside the brackets, e.g. "activated enabled".
  state: string;
  kind: ExtensionKind;
};

const KINDS: Readonly<Record<string, ExtensionKind>> = {
  network_extension: 'network',
  endpoint_security: 'security',
  driver_extension: 'driver',
};

export function systemExtensions(records: readonly ExtensionRecord[]): SystemExtension[] {
  return records.map((record) => ({
    // A row without a name goes by its bundle id.
    name: record.name.trim() || record.bundle_id,
    bundleId: record.bundle_id,
    version: record.version,
    team: record.team_id,
    state: record.state.trim(),
    kind: KINDS[record.category] ?? 'other',
  }));
}

export type ExtensionState = 'on' | 'off' | 'waiting' | 'removing' | 'other';

// The state words macOS prints, in plain terms: "activated enabled" works;
// "activated waiting for user" waits for the user's approval in System
// Settings; "terminated waiting to uninstall on reboot" goes at restart.
export function extensionState(state: string): ExtensionState {
  const words = state.toLowerCase();
  if (words.includes('uninstall') || words.startsWith('terminated')) return 'removing';
  if (words.includes('waiting for user')) return 'waiting';
  if (words === 'activated enabled') return 'on';
  if (words.includes('disabled')) return 'off';
  return 'other';
}
