import { expect, test } from 'vitest';
import { cleanHealth } from '../bridge/sample-records';
import { diskSpace, formatSize } from './disk';

const GI = 1024 ** 3;

const report = (size: number | null, available: number | null) =>
  cleanHealth({ disk_size_bytes: size, disk_available_bytes: available });

test.each([
  { name: 'a disk', size: 465 * GI, available: 441 * GI, expected: { sizeBytes: 465 * GI, freeBytes: 441 * GI } },
  { name: 'a full disk', size: 59 * GI, available: 0, expected: { sizeBytes: 59 * GI, freeBytes: 0 } },
  { name: 'no "/" row read', size: null, available: null, expected: null },
  { name: 'a size without free space', size: 59 * GI, available: null, expected: null },
  { name: 'a disk of no size', size: 0, available: 0, expected: null },
])('$name', ({ size, available, expected }) => {
  expect(diskSpace(report(size, available))).toEqual(expected);
});

test.each([
  [262 * GI, 'en', '281 GB'],
  [15 * GI, 'en', '16.1 GB'],
  [1.8 * 1024 * GI, 'en', '2 TB'],
  [500 * 1024 ** 2, 'en', '524 MB'],
  [50 * 1024 ** 2, 'en', '52.4 MB'],
  [15 * GI, 'ru', '16,1 ГБ'],
])('%d bytes in %s → %s', (bytes, lang, text) => {
  const units = lang === 'ru' ? { mb: 'МБ', gb: 'ГБ', tb: 'ТБ' } : { mb: 'MB', gb: 'GB', tb: 'TB' };
  expect(formatSize(bytes, units, lang)).toBe(text);
});
