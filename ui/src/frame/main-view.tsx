import { useState, type ComponentType } from 'react';
import { useI18n, type MessageKey } from '../i18n';
import { HealthTab } from '../tabs/health/health-tab';
import { NetworkTab } from '../tabs/network/network-tab';
import { SecurityTab } from '../tabs/security/security-tab';
import { SettingsTab } from '../tabs/settings/settings-tab';
import { VpnTab } from '../tabs/vpn/vpn-tab';
import { AppLogo } from '../widgets/app-logo';
import { openWeb } from '../lib/web';
import { LogPanel } from './log-panel';

type TabId = 'network' | 'health' | 'security' | 'vpn' | 'settings';

const TABS: { id: TabId; label: MessageKey; view: ComponentType }[] = [
  { id: 'network', label: 'tabNetwork', view: NetworkTab },
  { id: 'health', label: 'tabHealth', view: HealthTab },
  { id: 'security', label: 'tabSecurity', view: SecurityTab },
  { id: 'vpn', label: 'tabVpn', view: VpnTab },
  { id: 'settings', label: 'tabSettings', view: SettingsTab },
];

export function MainView() {
  const { t, lang } = useI18n();
  const [selected, setSelected] = useState<TabId>('network');
  const View = TABS.find((tab) => tab.id === selected)!.view;
  return (
    <div className="main-view">
      <header className="app-header">
        <AppLogo size={26} />
        <div className="titles">
          <div className="product">Korvel VPN Medic</div>
          <div className="subtitle">{t('appSubtitle')}</div>
        </div>
        <button type="button" className="primary cta" onClick={() => void openWeb('/', lang)}>
          {t('aboutVpnCta')}
        </button>
      </header>
      <nav className="tab-bar" role="tablist">
        {TABS.map((tab) => (
          <button
            key={tab.id}
            type="button"
            role="tab"
            aria-selected={tab.id === selected}
            className={tab.id === selected ? 'tab selected' : 'tab'}
            onClick={() => setSelected(tab.id)}
          >
            {t(tab.label)}
          </button>
        ))}
      </nav>
      <main className="content" role="tabpanel" key={selected}>
        <View />
      </main>
      <LogPanel />
      <footer>
        <button type="button" className="footer-link" onClick={() => void openWeb('/', lang)}>
          {t('promoFooter')}
        </button>
      </footer>
    </div>
  );
}
