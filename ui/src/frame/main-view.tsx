import { useState, type ComponentType } from 'react';
import { useI18n, type MessageKey } from '../i18n';
import { AppLogo } from '../widgets/app-logo';
import { openWeb } from '../lib/web';
import { LogPanel } from './log-panel';

export type Tab = { id: string; label: MessageKey; view: ComponentType };

// The header, the tab bar with the first tab selected, the log and the
// footer. The tabs come from the caller: the frame does not know them.
export function MainView({ tabs }: { tabs: readonly Tab[] }) {
  const { t, lang } = useI18n();
  const [selected, setSelected] = useState(tabs[0].id);
  const View = tabs.find((tab) => tab.id === selected)!.view;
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
        {tabs.map((tab) => (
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
