import js from '@eslint/js';
import { createNodeResolver, importX } from 'eslint-plugin-import-x';
import reactHooks from 'eslint-plugin-react-hooks';
import { defineConfig, globalIgnores } from 'eslint/config';
import tseslint from 'typescript-eslint';

// The folders of src/ and what each may import besides itself: imports run
// tabs → frame → widgets → state → log → lib → bridge, i18n, and never back;
// findings/ (tool text read as findings, and their cards) sits beside lib/;
// state/ is the one state of the Mac that tabs, frame, widgets and findings
// share. main.tsx, which puts the tabs into the frame, may import anything;
// site.ts, the maker's address, imports nothing and anyone may import it.
const LAYERS = {
  tabs: ['frame', 'widgets', 'findings', 'state', 'log', 'lib', 'bridge', 'i18n'],
  findings: ['state', 'lib', 'bridge', 'i18n'],
  frame: ['widgets', 'state', 'log', 'lib', 'bridge', 'i18n'],
  widgets: ['state', 'log', 'lib', 'bridge', 'i18n'],
  state: ['log', 'lib', 'bridge', 'i18n'],
  log: ['lib', 'bridge', 'i18n'],
  lib: ['bridge', 'i18n'],
  i18n: ['bridge'],
  bridge: [],
};

const zones = [
  ...Object.entries(LAYERS).map(([layer, below]) => ({
    target: `./src/${layer}`,
    from: './src',
    except: [layer, ...below, 'site.ts'].map((name) => `./${name}`),
    message: `${layer}/ may import only ${[...below, 'site.ts'].join(', ')}.`,
  })),
  { target: './src/site.ts', from: './src', except: ['./site.ts'], message: 'site.ts imports nothing.' },
];

export default defineConfig([
  globalIgnores(['dist/']),
  js.configs.recommended,
  tseslint.configs.recommended,
  reactHooks.configs.flat.recommended,
  {
    plugins: { 'import-x': importX },
    settings: {
      'import-x/extensions': ['.ts', '.tsx', '.js'],
      'import-x/parsers': { '@typescript-eslint/parser': ['.ts', '.tsx'] },
      'import-x/resolver-next': [createNodeResolver({ extensions: ['.ts', '.tsx', '.js'] })],
    },
    rules: {
      'import-x/no-restricted-paths': ['error', { basePath: import.meta.dirname, zones }],
      'import-x/no-cycle': 'error',
    },
  },
]);
