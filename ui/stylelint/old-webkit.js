// What a browser-data lint cannot tell about the WebKit of macOS 10.13
// (Safari 13), which shows the window:
//   medic/gap-only-in-grid: gap, row-gap and column-gap only in a block that
//     makes a grid itself. Safari 13 lays out gap in grids but not in flex
//     boxes (14.1), and @supports (gap: 0) is true there all the same, so no
//     guard helps: flex items are spaced by margins.
//   medic/overflow-wrap-fallback: overflow-wrap: anywhere (Safari 15.4) only
//     after word-break: break-word in the same block, which old WebKit knows,
//     inside flex items too.
import stylelint from 'stylelint';

const {
  createPlugin,
  utils: { report, ruleMessages, validateOptions },
} = stylelint;

const plainValue = (decl) =>
  decl.value
    .replace(/!\s*important\s*$/i, '')
    .trim()
    .toLowerCase();

const siblingDecls = (decl) => (decl.parent?.nodes ?? []).filter((node) => node.type === 'decl');

function rule(ruleName, messages, check) {
  const ruleFunction = (primary) => (root, result) => {
    if (!validateOptions(result, ruleName, { actual: primary, possible: [true] })) return;
    root.walkDecls((decl) => {
      const message = check(decl);
      if (message) report({ result, ruleName, message, node: decl, word: decl.prop });
    });
  };
  ruleFunction.ruleName = ruleName;
  ruleFunction.messages = messages;
  return createPlugin(ruleName, ruleFunction);
}

const GAP = 'medic/gap-only-in-grid';
const gapMessages = ruleMessages(GAP, {
  rejected: (prop) => `Unexpected "${prop}" in a block that does not make a grid: Safari 13 has no gap in flex boxes`,
});
const gapOnlyInGrid = rule(GAP, gapMessages, (decl) => {
  if (!/^(gap|row-gap|column-gap)$/i.test(decl.prop)) return null;
  const grid = siblingDecls(decl).some(
    (node) => node.prop.toLowerCase() === 'display' && /^(inline-)?grid$/.test(plainValue(node)),
  );
  return grid ? null : gapMessages.rejected(decl.prop);
});

const WRAP = 'medic/overflow-wrap-fallback';
const wrapMessages = ruleMessages(WRAP, {
  rejected: (prop) =>
    `Unexpected "${prop}: anywhere" without "word-break: break-word" before it: Safari 13 ignores anywhere`,
});
const overflowWrapFallback = rule(WRAP, wrapMessages, (decl) => {
  if (!/^(overflow-wrap|word-wrap)$/i.test(decl.prop) || plainValue(decl) !== 'anywhere') return null;
  const decls = siblingDecls(decl);
  const before = decls.slice(0, decls.indexOf(decl));
  const fallback = before.some((node) => node.prop.toLowerCase() === 'word-break' && plainValue(node) === 'break-word');
  return fallback ? null : wrapMessages.rejected(decl.prop);
});

export default [gapOnlyInGrid, overflowWrapFallback];
