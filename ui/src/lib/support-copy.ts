// The "copy for support" form of a report: what could tell who the user is,
// or where they are, is masked; what helps someone find the fault stays.
//   IPv4: private, shared and link-local ranges keep their shape
//         (192.168.x.x); other hosts become x.x.x.x, whatever their last
//         number. Masks and "no address" (first number 255 or 0), the
//         loopback (127.*) and networks with a prefix length ("/1") tell
//         nothing and stay.
//   IPv6: addresses of one group ("::1", "8000::", "fe80::") stay;
//         link-local and unique-local keep their prefix; others become x:x::x.
//   MAC addresses, the user's folder name (/Users/NAME/ → /Users/…/), the
//   login name wherever it stands as a name of its own, and the computer's
//   name become "…".

// Each address starts the text or follows a character that cannot be part
// of it; that character is matched and put back, as the WebKit of macOS
// 10.13 knows no lookbehind.
const MAC = /(^|[^\w:])((?:[0-9a-f]{1,2}:){5}[0-9a-f]{1,2})(?![\w:])/gi;
// A network written with its prefix length ("128.0.0.0/1") is no host: kept.
const IPV4 = /(^|[^\w.])((\d{1,3})\.(\d{1,3})\.(\d{1,3})\.(\d{1,3}))(?![\w.]*\d)(?!\/\d)/g;
const IPV6 = /(^|[^\w:.])([0-9a-f]{0,4}(?::[0-9a-f]{0,4}){2,7})(?![\w:])/gi;
const USER_FOLDER = /\/Users\/(?!Shared\b)[^/\s"'):]+/g;
// The ways macOS tools print the computer's own names.
const NAME_LINES = /^\s*(?:ComputerName|LocalHostName|HostName|Computer name|Имя компьютера)\s*[:=]\s*(.+?)\s*$/gim;
const LOCAL_HOST = /\b[\w-]+\.local\b/g;

function maskIpv4(whole: string, ...parts: string[]): string {
  const numbers = parts.map(Number);
  if (numbers.some((n) => n > 255)) return whole;
  const [a, b] = numbers;
  // A host's address may well end in .0 or .255 (in a /23, say): only the
  // first number tells a mask or "no address" apart.
  if (a === 255 || a === 0 || a === 127) return whole;
  if (a === 10) return '10.x.x.x';
  if (a === 192 && b === 168) return '192.168.x.x';
  if ((a === 172 && b >= 16 && b <= 31) || (a === 169 && b === 254) || (a === 100 && b >= 64 && b <= 127)) {
    return `${a}.${b}.x.x`;
  }
  return 'x.x.x.x';
}

function maskIpv6(address: string): string {
  const groups = address.split(':').filter((g) => g !== '');
  // A clock time such as 09:05:07 has no "::" and no long group.
  if (!address.includes('::') && groups.every((g) => g.length <= 2)) return address;
  if (groups.length <= 1) return address;
  const first = groups[0].toLowerCase();
  if (first.startsWith('fe8')) return 'fe80::x';
  if (/^f[cd]/.test(first)) return `${first}::x`;
  return 'x:x::x';
}

// The computer's names a report itself gives.
function computerNames(report: string): string[] {
  return [...report.matchAll(NAME_LINES)].map((m) => m[1]).filter((name) => name.length > 1);
}

const escaped = (text: string) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

// The login name where it stands as a name of its own: a column of lsof or
// ps, "user: NAME", a path. Letters, digits, "_", "-" and "." make up a
// name, so "me" inside "home" or "me.local" is another word; a "." that
// ends a sentence ends the name. The character before is matched and put
// back, as in the address patterns. Any case: the Mac's file system and
// some tools do not keep it.
function userNamePattern(name: string): RegExp {
  return new RegExp(`(^|[^\\w.-])${escaped(name)}(?![\\w-]|\\.[\\w-])`, 'gi');
}

// The Mac's own names, when the back end could read them.
export type MaskedNames = { userName?: string | null; computerName?: string | null };

// The masked text, with `note` (what was hidden, in the interface language)
// on the first line. The names given are masked too, besides those the
// report itself names.
export function supportCopy(report: string, note: string, { userName, computerName }: MaskedNames = {}): string {
  let text = report;
  const names = [...computerNames(report), ...(computerName ? [computerName] : [])];
  for (const name of names) text = text.replace(new RegExp(escaped(name), 'g'), '…');
  text = text
    .replace(MAC, (_, before: string) => `${before}xx:xx:xx:xx:xx:xx`)
    .replace(
      IPV4,
      (_, before: string, whole: string, ...parts: string[]) => before + maskIpv4(whole, ...parts.slice(0, 4)),
    )
    .replace(IPV6, (_, before: string, address: string) => before + maskIpv6(address));
  // After the addresses: a name such as "a4" would otherwise cut a MAC
  // address apart before its own pattern could find it.
  if (userName) text = text.replace(userNamePattern(userName), (_, before: string) => `${before}…`);
  text = text.replace(USER_FOLDER, '/Users/…').replace(LOCAL_HOST, '….local');
  return `${note}\n\n${text}`;
}
