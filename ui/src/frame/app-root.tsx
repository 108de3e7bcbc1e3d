import { I18nProvider } from '../i18n';
import { LogProvider } from '../log/log-provider';
import { Announcer } from '../widgets/announcer';
import { ConsentGate } from './consent-gate';
import { MainView, type Tab } from './main-view';

export function AppRoot({ tabs }: { tabs: readonly Tab[] }) {
  return (
    <I18nProvider>
      <LogProvider>
        <Announcer>
          <ConsentGate>
            <MainView tabs={tabs} />
          </ConsentGate>
        </Announcer>
      </LogProvider>
    </I18nProvider>
  );
}
