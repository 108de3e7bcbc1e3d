// System extensions from the lines of `systemextensionsctl list`: one
// finding per extension row. The count line ("1 extension(s)"), the
// "--- com.apple.system_extension.<kind>" group headers and the column
// header are structure, not extensions.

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

const KINDS: Record<string, ExtensionKind> = {
  network_extension: 'network',
  endpoint_security: 'security',
  driver_extension: 'driver',
};

// Rows are tab-separated; pasted copies turn the tabs into runs of spaces,
// so the row is read from its two ends: the flags and team first, the
// "[state]" last, and "bundleID (version)" and the name in between.
const ROW = /^\s*(\*?)\s*(\*?)\s+(\S+)\s+(\S+)\s+\(([^)]*)\)\s+(.*?)\s*\[([^\]]*)\]\s*$/;

export function parseSystemExtensions(lines: readonly string[]): SystemExtension[] {
  const out: SystemExtension[] = [];
  let kind: ExtensionKind = 'other';
  for (const line of lines) {
    const group = /^---\s+com\.apple\.system_extension\.(\S+)/.exec(line.trim());
    if (group) {
      kind = KINDS[group[1]] ?? 'other';
      continue;
    }
    if (/^\s*enabled\s+active\s+teamID/i.test(line)) continue;
    const row = ROW.exec(line.includes('\t') ? line.replace(/\t/g, '  ') : line);
    if (!row) continue;
    const [, , , team, bundleId, version, name, state] = row;
    out.push({
      name: name.trim() || bundleId,
      bundleId,
      version,
      team: team === '-' ? null : team,
      state: state.trim(),
      kind,
    });
  }
  return out;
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
