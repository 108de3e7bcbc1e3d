// The window on macOS 10.13 shows the document in that system's WebKit,
// which stops at Safari 13.1 (ES2020 without logical assignment and class
// fields), and runs bridge.js in it before anything else. A built file with
// newer syntax would leave the window blank there.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

const root = fileURLToPath(new URL('../../', import.meta.url));
const { parse } = createRequire(join(root, 'ui', 'package.json'))('acorn');

function parses(file, options) {
  try {
    parse(readFileSync(file, 'utf8'), options);
    return 'ok';
  } catch (error) {
    return `${file}: ${error.message}`;
  }
}

test('the built script is ES2020 at most', () => {
  const assets = join(root, 'ui', 'dist', 'assets');
  const scripts = readdirSync(assets).filter((name) => name.endsWith('.js'));
  assert.equal(scripts.length, 1);
  for (const name of scripts) {
    assert.equal(parses(join(assets, name), { ecmaVersion: 2020, sourceType: 'module' }), 'ok');
  }
});

// A lookbehind parses anywhere, and the build may turn it into a RegExp
// call: the WebKit of 10.13 throws on it only when the script runs.
test('the built script and bridge.js have no lookbehind', () => {
  const assets = join(root, 'ui', 'dist', 'assets');
  const files = readdirSync(assets)
    .filter((file) => file.endsWith('.js'))
    .map((name) => join(assets, name));
  for (const file of [...files, join(root, 'src', 'shell', 'bridge.js')]) {
    assert.doesNotMatch(readFileSync(file, 'utf8'), /\(\?<[=!]/, file);
  }
});

test('bridge.js is ES2019, for any WebKit of macOS 10.13', () => {
  assert.equal(parses(join(root, 'src', 'shell', 'bridge.js'), { ecmaVersion: 2019, sourceType: 'script' }), 'ok');
});

test('the check itself refuses what 10.13 cannot run', () => {
  for (const source of ['a ??= 1;', 'class A { x = 1 }', 'class A { #x }', 'a ||= b;']) {
    assert.throws(() => parse(source, { ecmaVersion: 2020, sourceType: 'module' }), source);
  }
  assert.throws(() => parse('a ?? b', { ecmaVersion: 2019 }));
});
