// The style sheets are held to what the WebKit of macOS 10.13 (Safari 13)
// lays out: the browser data of stylelint-no-unsupported-browser-features
// for the browserslist target in package.json, and stylelint/old-webkit.js
// for what that data cannot tell. A line that needs an exception says why
// in its disable comment.
export default {
  plugins: ['stylelint-no-unsupported-browser-features', './stylelint/old-webkit.js'],
  reportDescriptionlessDisables: true,
  reportNeedlessDisables: true,
  rules: {
    'plugin/no-unsupported-browser-features': [
      true,
      {
        severity: 'error',
        // Safari 13's overflow lacks only the clip value and two-value
        // forms, yet the data flags every overflow.
        ignore: ['css-overflow'],
      },
    ],
    'medic/gap-only-in-grid': true,
    'medic/overflow-wrap-fallback': true,
  },
};
