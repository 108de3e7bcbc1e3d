import type { NetworkState } from '../bridge/records';
import { useI18n } from '../i18n';
import { networkApps } from './network-apps';

// Which app left the check's findings, one line each. Turning an app off
// its own way is the VPN tab's business: this card only points there.
export function NetworkAppsCard({ state }: { state: NetworkState }) {
  const { t, lang } = useI18n();
  const apps = networkApps(state, t, lang);
  if (!apps) return null;
  return (
    <section className="card network-apps">
      <h3 className="caption">{t('vpnAppsTitle')}</h3>
      {apps.map((app) => (
        <p key={app.name} className="finding-name">
          {app.summary}
        </p>
      ))}
      <p className="hint">{t('networkAppsOwnWay')}</p>
    </section>
  );
}
