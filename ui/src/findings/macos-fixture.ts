/// <reference types="node" />
// Test helper: the recorded output of a real macOS tool, as kept under
// tests/fixtures/macos/<tool>/<n>.txt. Vitest runs from ui/.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';

export function macosFixture(tool: string, n: number): string {
  return readFileSync(resolve(process.cwd(), '../tests/fixtures/macos', tool, `${n}.txt`), 'utf8');
}

// The non-empty lines, as the back end hands listings over.
export function fixtureLines(tool: string, n: number): string[] {
  return macosFixture(tool, n)
    .split('\n')
    .filter((line) => line.trim() !== '');
}
