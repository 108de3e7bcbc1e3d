import type { ReactNode } from 'react';
import type { VpnScan } from '../bridge/records';
import { useI18n } from '../i18n';
import { copyWithFallback } from '../lib/copy';
import { fillIn } from '../lib/fill-in';
import { useTimedStatus } from '../lib/use-timed-status';
import { vpnApps, type CleanupLine } from './vpn-apps';

// Which app left the tab's traces: the apps that get in each other's way
// first, then per app what it left and its maker's own way out before the
// tab's buttons. The tab brings the button that opens an app, or none while
// its result is out of date.
type OpenApp = (app: string, label: string) => ReactNode;

export function VpnAppsCard({ scan, open }: { scan: VpnScan; open: OpenApp }) {
  const { t, lang } = useI18n();
  const card = vpnApps(scan, t, lang);
  if (!card) return null;
  return (
    <section className="card vpn-apps">
      <h3 className="caption">{t('vpnAppsTitle')}</h3>
      {card.conflicts.length > 0 && (
        <div className="banner banner-warn" role="status">
          {card.conflicts.map((text) => (
            <p key={text}>
              <span aria-hidden="true">⚠️</span> {text}
            </p>
          ))}
        </div>
      )}
      {card.apps.some((app) => app.cleanup.length > 0) && <p className="hint">{t('vpnAppsOwnFirst')}</p>}
      {card.apps.map((app) => (
        <div key={app.name} className="vpn-app">
          <p className="finding-name">{app.summary}</p>
          {app.cleanup.length > 0 && (
            <ul className="vpn-app-cleanup">
              {app.cleanup.map((line, i) => {
                const item = cleanupItem(line, app.name, open);
                return item && <li key={i}>{item}</li>;
              })}
            </ul>
          )}
        </div>
      ))}
      {card.unclaimed > 0 && <p className="hint">{fillIn(t('vpnAppsUnclaimed'), { count: card.unclaimed })}</p>}
    </section>
  );
}

// Null for an app button the tab does not offer now.
function cleanupItem(line: CleanupLine, app: string, open: OpenApp): ReactNode {
  switch (line.kind) {
    case 'menu':
      return (
        <>
          {line.sentence} <strong>{line.menu}</strong>
        </>
      );
    case 'app':
      return open(app, line.label);
    case 'uninstaller':
      return line.sentence;
    case 'command':
      return <CommandLine sentence={line.sentence} command={line.command} />;
  }
}

// A command the user runs: shown whole, with a way to copy it.
function CommandLine({ sentence, command }: { sentence: string; command: string }) {
  const { t } = useI18n();
  const [status, show] = useTimedStatus();
  const copy = async () => show((await copyWithFallback(command)) ? t('copied') : t('copyFailed'), 2000);
  return (
    <>
      {sentence}
      <span className="row">
        <code>{command}</code>
        <button type="button" className="secondary" onClick={() => void copy()}>
          {t('copy')}
        </button>
        {status && (
          <span className="report-status" role="status">
            {status}
          </span>
        )}
      </span>
    </>
  );
}
