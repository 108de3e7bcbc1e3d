import { I18nProvider } from '../i18n';
import { LogProvider } from '../log/log-provider';
import { ConsentGate } from './consent-gate';
import { MainView, type Tab } from './main-view';

export function AppRoot({ tabs }: { tabs: readonly Tab[] }) {
  return (
    <I18nProvider>
      <LogProvider>
        <ConsentGate>
          <MainView tabs={tabs} />
        </ConsentGate>
      </LogProvider>
    </I18nProvider>
  );
}
