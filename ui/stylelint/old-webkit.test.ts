// @vitest-environment node
import stylelint from 'stylelint';
import { expect, test } from 'vitest';

// The rules each planted sheet breaks, as `npm run lint` reports them: the
// project's own config, its browser target and its own rules.
async function broken(code: string): Promise<string[]> {
  const { results } = await stylelint.lint({ code, codeFilename: 'src/planted.css' });
  return [...new Set(results[0].warnings.map((warning) => warning.rule))].sort();
}

test.each([
  {
    code: '.a { display: flex; gap: 0.5rem; }',
    rules: ['medic/gap-only-in-grid', 'plugin/no-unsupported-browser-features'],
  },
  {
    code: '.a { display: inline-flex; row-gap: 1px; }',
    rules: ['medic/gap-only-in-grid', 'plugin/no-unsupported-browser-features'],
  },
  // Made flex by another class on the same element.
  { code: '.badges { column-gap: 0.6rem; }', rules: ['medic/gap-only-in-grid'] },
  // True on Safari 13 through grid's gap: it guards nothing.
  { code: '@supports (gap: 0) { .a { gap: 1px; } }', rules: ['medic/gap-only-in-grid'] },
  { code: '.a { display: grid; gap: 0.75rem; }', rules: [] },
  { code: '.a { display: inline-grid !important; row-gap: 1px; }', rules: [] },
  { code: '.a { overflow-wrap: anywhere; }', rules: ['medic/overflow-wrap-fallback'] },
  { code: '.a { word-wrap: anywhere; }', rules: ['medic/overflow-wrap-fallback'] },
  { code: '.a { overflow-wrap: anywhere; word-break: break-word; }', rules: ['medic/overflow-wrap-fallback'] },
  { code: '.a { overflow-wrap: break-word; overflow-wrap: anywhere; }', rules: ['medic/overflow-wrap-fallback'] },
  { code: '.a { word-break: break-word; overflow-wrap: anywhere; }', rules: [] },
  // The browser data, for the target in package.json.
  { code: '.a:focus-visible { outline: none; }', rules: ['plugin/no-unsupported-browser-features'] },
  { code: '.a { overflow: auto; display: flex; }', rules: [] },
])('$code breaks $rules', async ({ code, rules }) => {
  expect(await broken(code)).toEqual(rules);
});
