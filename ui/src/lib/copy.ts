import { copyText } from '../bridge/native';

// The shell's clipboard first, the web view's own second. True on success.
export async function copyWithFallback(text: string): Promise<boolean> {
  try {
    await copyText(text);
    return true;
  } catch {
    try {
      await navigator.clipboard.writeText(text);
      return true;
    } catch {
      return false;
    }
  }
}
