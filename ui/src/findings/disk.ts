// The start-up disk's size and free space, from the back end's reading of
// `df -h /`.
import type { HealthReport } from '../bridge/records';

export type DiskSpace = { sizeBytes: number; freeBytes: number };

// null when the "/" row could not be read, or it says the disk has no size.
export function diskSpace(report: HealthReport): DiskSpace | null {
  const { disk_size_bytes: sizeBytes, disk_available_bytes: freeBytes } = report;
  if (sizeBytes === null || freeBytes === null || sizeBytes <= 0) return null;
  return { sizeBytes, freeBytes };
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
