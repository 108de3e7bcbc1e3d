import { afterEach, describe, expect, test, vi } from 'vitest';
import { callCommand } from './call-command';
import { bridgeMissing, type MedicBridge } from './medic-bridge';
import { confirmDialog, copyText } from './native';

function installBridge(overrides: Partial<MedicBridge>): MedicBridge {
  const bridge: MedicBridge = {
    invoke: vi.fn(async () => null),
    dialog: vi.fn(async () => 'No'),
    clipboard: vi.fn(async () => undefined),
    ...overrides,
  };
  window.__medic = bridge;
  return bridge;
}

afterEach(() => {
  delete window.__medic;
});

describe('callCommand', () => {
  test('forwards the name and the arguments, an empty object when left out', async () => {
    const bridge = installBridge({ invoke: vi.fn(async () => '1.0.0') });
    await expect(callCommand('app_version')).resolves.toBe('1.0.0');
    await callCommand('set_consent', { accepted: true });
    expect(bridge.invoke).toHaveBeenNthCalledWith(1, 'app_version', {});
    expect(bridge.invoke).toHaveBeenNthCalledWith(2, 'set_consent', { accepted: true });
  });

  test.each([
    { name: 'a plain message string', reason: 'нет домашней папки' },
    { name: 'an error object', reason: new Error('boom') },
  ])('rejects with exactly what the bridge rejects with: $name', async ({ reason }) => {
    installBridge({ invoke: vi.fn(async () => Promise.reject(reason)) });
    await expect(callCommand('save_snapshot')).rejects.toBe(reason);
  });

  test('rejects with a message string when there is no bridge', async () => {
    await expect(callCommand('diagnose_network')).rejects.toBe(bridgeMissing);
  });
});

describe('confirmDialog', () => {
  test.each([
    { pressed: 'Yes', answer: async () => 'Yes', expected: true },
    { pressed: 'No', answer: async () => 'No', expected: false },
    { pressed: 'yes (not the label)', answer: async () => 'yes', expected: false },
    { pressed: 'nothing (rejected)', answer: async () => Promise.reject('no dialog'), expected: false },
  ])('$pressed → $expected', async ({ answer, expected }) => {
    const bridge = installBridge({ dialog: vi.fn(answer) });
    await expect(confirmDialog('Удалить?')).resolves.toBe(expected);
    expect(bridge.dialog).toHaveBeenCalledWith('Удалить?', { title: 'Korvel VPN Medic', kind: 'warning' });
  });

  test('the buttons carry the words given; Yes is still the affirmative one', async () => {
    const bridge = installBridge({ dialog: vi.fn(async () => 'Yes') });
    await expect(confirmDialog('End it?', { yes: 'End process', no: 'Cancel' })).resolves.toBe(true);
    expect(bridge.dialog).toHaveBeenCalledWith('End it?', {
      title: 'Korvel VPN Medic',
      kind: 'warning',
      yes: 'End process',
      no: 'Cancel',
    });
  });

  test('counts as No without a bridge', async () => {
    await expect(confirmDialog('Удалить?')).resolves.toBe(false);
  });
});

describe('copyText', () => {
  test('writes through the shell and passes its failure on', async () => {
    const bridge = installBridge({});
    await copyText('отчёт');
    expect(bridge.clipboard).toHaveBeenCalledWith('отчёт');
    installBridge({ clipboard: vi.fn(async () => Promise.reject('no clipboard')) });
    await expect(copyText('x')).rejects.toBe('no clipboard');
  });
});
