// Gatekeeper's and the application firewall's state, as the back end reads
// them from `spctl --status` and `socketfilterfw --getglobalstate`.

export type GatekeeperState = 'on' | 'off' | 'unknown';

// null when spctl could not run or said something else.
export function gatekeeperState(enabled: boolean | null): GatekeeperState {
  return enabled === null ? 'unknown' : enabled ? 'on' : 'off';
}

// "strict" blocks every incoming connection but the ones macOS itself needs.
export type FirewallState = 'on' | 'strict' | 'off' | 'unknown';

const FIREWALL: Readonly<Record<0 | 1 | 2, FirewallState>> = { 0: 'off', 1: 'on', 2: 'strict' };

export function firewallState(state: 0 | 1 | 2 | null): FirewallState {
  return state === null ? 'unknown' : FIREWALL[state];
}
