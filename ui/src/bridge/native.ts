import { bridgeMissing, type DialogKind } from './medic-bridge';

export type ConfirmOptions = { title?: string; kind?: DialogKind; yes?: string; no?: string };

// Asks a Yes/No question in the native message dialog. True exactly when
// the user pressed Yes; a dialog that cannot be shown counts as No.
export async function confirmDialog(message: string, options: ConfirmOptions = {}): Promise<boolean> {
  const bridge = window.__medic;
  if (!bridge) return false;
  try {
    const pressed = await bridge.dialog(message, {
      title: options.title ?? 'Korvel VPN Medic',
      kind: options.kind ?? 'warning',
      ...(options.yes === undefined ? {} : { yes: options.yes }),
      ...(options.no === undefined ? {} : { no: options.no }),
    });
    return pressed === 'Yes';
  } catch {
    return false;
  }
}

// Writes the text to the system clipboard through the window shell.
// Rejects when the shell cannot, so the caller can try the web view's own.
export async function copyText(text: string): Promise<void> {
  const bridge = window.__medic;
  if (!bridge) throw bridgeMissing;
  await bridge.clipboard(text);
}
