// The network check's route and proxy lines as findings: what a route
// sends where, and which proxy is set on which service.
import type { ProcessRecord, RouteRecord } from '../bridge/records';
import { pairLines, type LineRecord } from './record-lines';

export type TunnelRoute = { destination: string; via: string };

// Each half-default line with the back end's reading of it.
export const routeLines = (lines: readonly string[], routes: readonly RouteRecord[]) =>
  pairLines(lines, routes, (route) => route.destination);

// A route and the interface it leaves by; null when the line names no
// interface, so the tool's line is shown as it is.
export function tunnelRoute({ record }: LineRecord<RouteRecord>): TunnelRoute | null {
  return record && record.interface !== '' ? { destination: record.destination, via: record.interface } : null;
}

// Each VPN-like process line with its record; a line the back end could not
// read (no pid) has none.
export const processLines = (lines: readonly string[], processes: readonly ProcessRecord[]) =>
  pairLines(lines, processes, (process) => process.pid);

export type ProxyKind = 'http' | 'https' | 'socks' | 'pac' | 'discovery';
export type ProxyFinding = { service: string; kind: ProxyKind; address: string };

const KINDS: Readonly<Record<string, ProxyKind>> = {
  HTTP: 'http',
  HTTPS: 'https',
  SOCKS: 'socks',
  PAC: 'pac',
  'Auto Discovery': 'discovery',
};

// The check words a proxy "Wi-Fi — SOCKS: 127.0.0.1:1080"; the service is
// the user's own name, so the first known kind after it ends it. The back
// end answers no record for proxies yet: its own line is read here.
const PROXY = /^(.+?) — (HTTPS|HTTP|SOCKS|PAC|Auto Discovery): (.*)$/s;

export function parseProxy(line: string): ProxyFinding | null {
  const found = PROXY.exec(line);
  if (!found) return null;
  return { service: found[1], kind: KINDS[found[2]], address: found[3].trim() };
}
