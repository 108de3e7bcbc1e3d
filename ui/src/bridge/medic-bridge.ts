// The object the window shell injects before any page script runs. Only
// call-command.ts and native.ts touch it.

export type DialogKind = 'info' | 'warning' | 'error';

// `yes` and `no` are the buttons' words in the interface language; a shell
// that cannot set them shows its own.
export type DialogOptions = { title: string; kind: DialogKind; yes?: string; no?: string };

export interface MedicBridge {
  // Resolves with the command's JSON answer; rejects with a plain message string.
  invoke(name: string, args: object): Promise<unknown>;
  // Resolves with "Yes" for the affirmative button and "No" otherwise,
  // whatever `yes` and `no` label those buttons with.
  dialog(message: string, options: DialogOptions): Promise<string>;
  clipboard(text: string): Promise<void>;
}

declare global {
  interface Window {
    __medic?: MedicBridge;
  }
}

export const bridgeMissing = 'the window shell bridge is not available';
