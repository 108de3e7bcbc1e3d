// The network check's route and proxy lines as findings: what a route
// sends where, and which proxy is set on which service.

export type TunnelRoute = { destination: string; via: string };

// The interface a route leaves by: letters then digits ("utun4", "ppp0").
const INTERFACE = /^[a-z]+[0-9]+$/;

// A half-default line of `netstat -rn` (IPv4 or IPv6) as the check hands it
// over: its destination and the last word that names an interface, as an
// Expire column may follow it. null when no word does.
export function parseRoute(line: string): TunnelRoute | null {
  const words = line.trim().split(/\s+/);
  for (let i = words.length - 1; i > 0; i -= 1) {
    if (INTERFACE.test(words[i])) return { destination: words[0], via: words[i] };
  }
  return null;
}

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
// the user's own name, so the first known kind after it ends it.
const PROXY = /^(.+?) — (HTTPS|HTTP|SOCKS|PAC|Auto Discovery): (.*)$/s;

export function parseProxy(line: string): ProxyFinding | null {
  const found = PROXY.exec(line);
  if (!found) return null;
  return { service: found[1], kind: KINDS[found[2]], address: found[3].trim() };
}
