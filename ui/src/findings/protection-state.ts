// Gatekeeper's and the application firewall's state from what `spctl
// --status` and `socketfilterfw --getglobalstate` print.

export type GatekeeperState = 'on' | 'off' | 'unknown';

// "assessments enabled" / "assessments disabled"; "" when spctl could not run.
export function gatekeeperState(status: string): GatekeeperState {
  const lower = status.toLowerCase();
  if (lower.includes('disabled')) return 'off';
  if (lower.includes('enabled')) return 'on';
  return 'unknown';
}

// "strict" blocks every incoming connection but the ones macOS itself needs.
export type FirewallState = 'on' | 'strict' | 'off' | 'unknown';

// The "(State = N)" number decides: 0 off, 1 on, 2 strict. Without one, the
// words: "blocking all non-essential…", "enabled", "disabled".
export function firewallState(status: string): FirewallState {
  const lower = status.toLowerCase();
  const number = /state\s*=?\s*(\d)/.exec(lower);
  if (number) return number[1] === '0' ? 'off' : number[1] === '2' ? 'strict' : 'on';
  if (lower.includes('blocking')) return 'strict';
  if (lower.includes('disabled')) return 'off';
  if (lower.includes('enabled')) return 'on';
  return 'unknown';
}
