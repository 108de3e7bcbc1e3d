import { expect, test } from 'vitest';
import { translate, type Lang } from '../i18n';
import { connectionText } from './connection-text';
import { fixtureLines } from './macos-fixture';

const connected =
  '* (Connected)       D1B3A1A6-5B0C-4E63-9B8E VPN (com.wireguard.macos) "WireGuard"    [VPN:com.wireguard.macos]';

test.each([
  { lang: 'en', line: connected, text: 'WireGuard — connected' },
  { lang: 'zh', line: connected, text: 'WireGuard — 已连接' },
  // Recorded: an L2TP connection, switched on but not connected.
  { lang: 'uk', line: fixtureLines('scutil-nc-list', 1)[1], text: 'My VPN — відключено' },
  // Not a row: the tool's line, its state worded.
  { lang: 'en', line: '(Connected) something odd', text: '(Connected) something odd' },
  { lang: 'zh', line: '(Connected) something odd', text: '(已连接) something odd' },
])('$lang: $text', ({ lang, line, text }) => {
  expect(connectionText(line, (key) => translate(lang as Lang, key))).toBe(text);
});
