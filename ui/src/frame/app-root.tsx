import type { ReactNode } from 'react';
import { I18nProvider, useI18n } from '../i18n';
import { HTML_LANG } from '../i18n/locale';
import { LogProvider } from '../log/log-provider';
import { MacStateProvider } from '../state/provider';
import { Announcer } from '../widgets/announcer';
import { ConsentGate } from './consent-gate';
import { MainView, type Tab } from './main-view';
import { RenderFailureBoundary, useLanguageForFailures } from './render-failure';

// The page itself stays <html lang="ru">; the app's own root says which
// language the interface speaks now, and the few Russian-only elements
// inside it say theirs.
function LanguageRoot({ children }: { children: ReactNode }) {
  const { lang } = useI18n();
  useLanguageForFailures(lang);
  return (
    <div className="app-root" lang={HTML_LANG[lang]}>
      {children}
    </div>
  );
}

// Outermost, the screen that says what went wrong when rendering throws.
export function AppRoot({ tabs }: { tabs: readonly Tab[] }) {
  return (
    <RenderFailureBoundary>
      <I18nProvider>
        <LanguageRoot>
          <LogProvider>
            <Announcer>
              <ConsentGate>
                <MacStateProvider>
                  <MainView tabs={tabs} />
                </MacStateProvider>
              </ConsentGate>
            </Announcer>
          </LogProvider>
        </LanguageRoot>
      </I18nProvider>
    </RenderFailureBoundary>
  );
}
