// The object the window shell injects before any page script runs. Only
// call-command.ts and native.ts touch it.

export type DialogKind = 'info' | 'warning' | 'error';

export interface MedicBridge {
  // Resolves with the command's JSON answer; rejects with a plain message string.
  invoke(name: string, args: object): Promise<unknown>;
  // Resolves with the label of the pressed button: "Yes" or "No".
  dialog(message: string, options: { title: string; kind: DialogKind }): Promise<string>;
  clipboard(text: string): Promise<void>;
}

declare global {
  interface Window {
    __medic?: MedicBridge;
  }
}

export const bridgeMissing = 'the window shell bridge is not available';
