// The page's side of the bridge, the script the window shell runs before the
// document (src/shell/bridge.js), against a stand-in for the shell's message
// handlers.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, test } from 'vitest';
import type { MedicBridge } from './medic-bridge';

const script = readFileSync(join(__dirname, '..', '..', '..', 'src', 'shell', 'bridge.js'), 'utf8');

// The script run on a window of its own; `posted` holds what reached the shell.
function load() {
  const posted: string[] = [];
  const handler = { postMessage: (text: string) => posted.push(text) };
  const page = { webkit: { messageHandlers: { medic: handler, medicShell: handler } } } as {
    webkit: unknown;
    __medic?: MedicBridge & { _reply: (text: string) => void };
  };
  new Function('window', script)(page);
  return { medic: page.__medic!, posted };
}

describe('text the native side could not read back is never sent', () => {
  test.each([
    { name: 'a lone high half', args: { arg: 'a\uD83Db' } },
    { name: 'a lone low half', args: { arg: '\uDE00' } },
    { name: 'a low half after a whole pair', args: { arg: '\uD83D\uDE00\uDE00' } },
    { name: 'a high half at the very end', args: { arg: 'ok\uD83D' } },
    { name: 'deep in an array', args: { pids: ['1', ['2', '\uD800']] } },
    { name: 'in a key', args: { nested: { 'k\uDC00': 'v' } } },
  ])('$name: refused, nothing posted', async ({ args }) => {
    const { medic, posted } = load();
    await expect(medic.invoke('apply_fix', args)).rejects.toMatch(/lone UTF-16 surrogate/);
    expect(posted).toEqual([]);
  });

  test('whole pairs and plain text go through, and the answer settles the call', async () => {
    const { medic, posted } = load();
    const args = { fixId: 'reveal', arg: '/Users/me/😀 VPN.app', 'ключ 😀': ['中文'] };
    const answered = medic.invoke('apply_fix', args);
    expect(posted).toHaveLength(1);
    const sent = JSON.parse(posted[0]) as { id: string; cmd: string; args: unknown };
    expect(sent).toMatchObject({ cmd: 'apply_fix', args });
    medic._reply(JSON.stringify({ id: sent.id, ok: true, value: { ok: true } }));
    await expect(answered).resolves.toEqual({ ok: true });
  });
});
