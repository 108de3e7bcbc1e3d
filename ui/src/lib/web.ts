import { callCommand } from '../bridge/call-command';
import { SITE_BASE_URL } from '../site';

// The maker's page for a path in a language: English pages carry no
// language part; "/" in Russian gives BASE/ru.
export function webUrl(path: string, lang: string, base: string = SITE_BASE_URL): string {
  const rest = path.startsWith('/') ? path.slice(1) : path;
  let url = base;
  if (lang !== 'en') url += `/${lang}`;
  if (rest !== '') url += `/${rest}`;
  return url;
}

// Opens the page in the default browser through the back end; if the
// command is rejected, with the web view's own window; never rejects.
export async function openWeb(path: string, lang: string): Promise<void> {
  const url = webUrl(path, lang);
  try {
    await callCommand('apply_fix', { fixId: 'open_web', arg: url });
  } catch {
    try {
      window.open(url, '_blank', 'noopener');
    } catch {
      // Nothing else to try.
    }
  }
}
