import { expect, test } from 'vitest';
import { dfSizeBytes, formatSize, parseDfRoot } from './disk';
import { macosFixture } from './macos-fixture';

const GI = 1024 ** 3;

test.each([
  {
    name: 'APFS, many volumes, "/" first',
    text: macosFixture('df-h', 1),
    expected: { sizeBytes: 59 * GI, freeBytes: 32 * GI },
  },
  { name: 'raw inode counts', text: macosFixture('df-h', 2), expected: { sizeBytes: 465 * GI, freeBytes: 441 * GI } },
  {
    name: 'terabytes',
    text: macosFixture('df-h', 4),
    expected: { sizeBytes: 1.8 * 1024 * GI, freeBytes: 15 * GI },
  },
  {
    name: 'no "/" row',
    text: 'Filesystem Size Used Avail Capacity Mounted on\n/dev/x 1Gi 1Gi 0Bi 100% /Volumes/X\n',
    expected: null,
  },
  { name: 'empty: df could not run', text: '', expected: null },
  { name: 'a size it cannot read', text: '/dev/disk1 ?? 1Gi 1Gi 50% 1 2 0% /\n', expected: null },
])('$name', ({ text, expected }) => {
  expect(parseDfRoot(text)).toEqual(expected);
});

test.each([
  ['0Bi', 0],
  ['200Ki', 200 * 1024],
  ['6,9Gi', 6.9 * GI],
  ['12G', 12 * GI],
  ['-', null],
])('df size %s', (text, bytes) => {
  expect(dfSizeBytes(text)).toBe(bytes);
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
