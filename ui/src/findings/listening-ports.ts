// Listening sockets from `lsof -i -P -n` lines: which program waits for
// connections on which port, and who can reach it.

export type PortReach = 'everyone' | 'this-mac' | 'address';

export type ListeningPort = {
  // lsof cuts the name to its first nine characters and writes a space as
  // "\x20"; the escape is undone here, the cut cannot be.
  program: string;
  pid: string;
  protocol: string;
  // "*" (every address), or the address the program listens on.
  address: string;
  port: string;
  reach: PortReach;
};

// COMMAND PID USER FD TYPE DEVICE SIZE/OFF NODE NAME (STATE)
const ROW = /^(\S+)\s+(\d+)\s+\S+\s+\S+\s+(IPv[46])\s+\S+\s+\S+\s+(\S+)\s+(\S+)\s+\((\w+)\)/;

function decodeLsofName(name: string): string {
  return name.replace(/\\x([0-9a-fA-F]{2})/g, (_, hex: string) => String.fromCharCode(Number.parseInt(hex, 16)));
}

function reachOf(address: string): PortReach {
  if (address === '*') return 'everyone';
  if (/^(127\.|\[?::1\]?$|localhost$)/.test(address)) return 'this-mac';
  return 'address';
}

// One finding per program, port and address: the IPv4 and IPv6 sockets of
// the same listener are one. Lines that are not listeners are left out.
export function parseListeningPorts(lines: readonly string[]): ListeningPort[] {
  const out: ListeningPort[] = [];
  const seen = new Set<string>();
  for (const line of lines) {
    const row = ROW.exec(line.trim());
    if (!row || row[6] !== 'LISTEN' || row[5].includes('->')) continue;
    const [, command, pid, , protocol, name] = row;
    const colon = name.lastIndexOf(':');
    if (colon <= 0) continue;
    const address = name.slice(0, colon).replace(/^\[(.*)\]$/, '$1');
    const port = name.slice(colon + 1);
    const key = `${pid}|${protocol}|${address}|${port}`;
    if (seen.has(key)) continue;
    seen.add(key);
    out.push({ program: decodeLsofName(command), pid, protocol, address, port, reach: reachOf(address) });
  }
  return out;
}
