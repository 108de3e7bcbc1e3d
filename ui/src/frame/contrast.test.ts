// The dim text colours of the palette read at 4.5:1 or better on every
// background they are used on, the darkest panels and the lightest alike.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { expect, test } from 'vitest';

const css = readFileSync(join(__dirname, '..', 'frame.css'), 'utf8');

type Rgb = [number, number, number];

// The alpha of a white text variable such as --text-40.
function whiteAlpha(name: string): number {
  const found = new RegExp(`${name}:\\s*rgb\\(255 255 255 / (\\d+)%\\)`).exec(css);
  if (!found) throw new Error(`${name} is not a white with alpha`);
  return Number(found[1]) / 100;
}

const over = (top: Rgb, alpha: number, under: Rgb): Rgb => top.map((c, i) => c * alpha + under[i] * (1 - alpha)) as Rgb;

function luminance(rgb: Rgb): number {
  const [r, g, b] = rgb.map((c) => {
    const s = c / 255;
    return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

const contrast = (a: Rgb, b: Rgb) => {
  const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
};

const WHITE: Rgb = [255, 255, 255];
const PAGE: Rgb = [7, 8, 15];
const DIALOG: Rgb = [0x12, 0x13, 0x1f];
const BACKGROUNDS: Record<string, Rgb> = {
  page: PAGE,
  card: over(WHITE, 0.05, PAGE),
  dialog: DIALOG,
  'card in a dialog': over(WHITE, 0.05, DIALOG),
  'grey badge on a card': over(WHITE, 0.1, over(WHITE, 0.05, PAGE)),
};

test.each(['--text-30', '--text-40', '--text-60', '--text-80'])('%s', (name) => {
  for (const [where, background] of Object.entries(BACKGROUNDS)) {
    const text = over(WHITE, whiteAlpha(name), background);
    expect(contrast(text, background), `${name} on the ${where}`).toBeGreaterThanOrEqual(4.5);
  }
});
