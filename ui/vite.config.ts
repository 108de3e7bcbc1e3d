/// <reference types="node" />
import react from '@vitejs/plugin-react';
import { readFileSync } from 'node:fs';
import { defineConfig, type Plugin } from 'vitest/config';

// The maker's address is written once, in the back end's product header; a
// build setting in the environment wins over it.
const product = readFileSync(new URL('../src/core/product.h', import.meta.url), 'utf8');
const defaultSite = /#define MEDIC_DEFAULT_SITE_BASE_URL "([^"]*)"/.exec(product)?.[1];
if (!defaultSite) throw new Error('src/core/product.h names no MEDIC_DEFAULT_SITE_BASE_URL');
process.env.VITE_SITE_BASE_URL ||= defaultSite;

// The window serves the built document under its own scheme and nothing
// else; the policy keeps every load on that scheme. Only the built copy
// carries it, so the development server still works in a browser.
const ownScheme = 'medic:';
const contentSecurityPolicy = [
  `default-src ${ownScheme}`,
  `script-src ${ownScheme}`,
  `style-src ${ownScheme}`,
  `img-src ${ownScheme}`,
  `font-src ${ownScheme}`,
  `connect-src ${ownScheme}`,
  "object-src 'none'",
  "base-uri 'none'",
  "form-action 'none'",
].join('; ');

function contentSecurityPolicyMeta(): Plugin {
  return {
    name: 'korvel-content-security-policy',
    apply: 'build',
    transformIndexHtml: () => [
      {
        tag: 'meta',
        attrs: { 'http-equiv': 'Content-Security-Policy', content: contentSecurityPolicy },
        injectTo: 'head-prepend',
      },
    ],
  };
}

export default defineConfig({
  base: './',
  plugins: [react(), contentSecurityPolicyMeta()],
  build: {
    outDir: 'dist',
    // What the WebKit of macOS 10.13 runs (Safari 13.1 at most): no ??=, no
    // class fields. tests/ui/document-syntax.test.mjs holds the build to it.
    target: 'safari13',
    emptyOutDir: true,
    // One script and one style sheet under assets/: nothing split, nothing
    // inlined as data: addresses (the policy allows only the own scheme).
    cssCodeSplit: false,
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
    rolldownOptions: { output: { codeSplitting: false } },
  },
  test: {
    environment: 'jsdom',
    include: ['src/**/*.test.ts?(x)', 'stylelint/**/*.test.ts'],
  },
});
