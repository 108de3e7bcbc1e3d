// The network check's route and proxy lines as findings: what a route
// sends where, and which proxy is set on which service.
import type { ProcessRecord, ProxyRecord, RouteRecord } from '../bridge/records';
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

// Each proxy line with the back end's reading of it: the two lists are
// made together, one record per line.
export const proxyLines = (lines: readonly string[], proxies: readonly ProxyRecord[]): LineRecord<ProxyRecord>[] =>
  lines.map((line, i) => ({ line, record: proxies[i] ?? null }));
