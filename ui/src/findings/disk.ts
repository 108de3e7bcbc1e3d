// The start-up disk from `df -h /`: its size and free space, and how full
// it is.

export type DiskSpace = { sizeBytes: number; freeBytes: number };

const POWERS: Record<string, number> = { B: 0, K: 1, M: 2, G: 3, T: 4, P: 5 };

// "460Gi", "1.8Ti", "0Bi", "500Mi" (df -h on macOS counts in powers of 1024;
// a comma is the decimal mark in some locales).
export function dfSizeBytes(text: string): number | null {
  const match = /^(\d+(?:[.,]\d+)?)([BKMGTP])i?$/.exec(text);
  if (!match) return null;
  return Number.parseFloat(match[1].replace(',', '.')) * 1024 ** POWERS[match[2]];
}

// The row mounted on "/". Read from its Capacity column ("44%") backwards:
// the file-system name before it may hold spaces ("map auto_home").
export function parseDfRoot(dfH: string): DiskSpace | null {
  for (const line of dfH.split('\n')) {
    const words = line.trim().split(/\s+/);
    if (words.length < 5 || words[words.length - 1] !== '/') continue;
    const capacity = words.findIndex((word, i) => i >= 3 && /^\d+%$/.test(word));
    if (capacity < 0) continue;
    const sizeBytes = dfSizeBytes(words[capacity - 3]);
    const freeBytes = dfSizeBytes(words[capacity - 1]);
    if (sizeBytes === null || freeBytes === null || sizeBytes <= 0) return null;
    return { sizeBytes, freeBytes };
  }
  return null;
}

export type SizeUnits = { mb: string; gb: string; tb: string };

// Decimal units, as Finder counts: 281 GB, 1.9 TB, 512 MB. Whole numbers
// from 100 up, one decimal below.
export function formatSize(bytes: number, units: SizeUnits, lang: string): string {
  const [value, unit] =
    bytes >= 1e12 ? [bytes / 1e12, units.tb] : bytes >= 1e9 ? [bytes / 1e9, units.gb] : [bytes / 1e6, units.mb];
  const digits = value >= 100 ? 0 : 1;
  const number = new Intl.NumberFormat(lang, { maximumFractionDigits: digits }).format(value);
  return `${number} ${unit}`;
}
