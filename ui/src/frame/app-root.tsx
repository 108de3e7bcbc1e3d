import { I18nProvider } from '../i18n';
import { ConsentGate } from './consent-gate';
import { LogProvider } from '../log/log-provider';

export function AppRoot() {
  return (
    <I18nProvider>
      <LogProvider>
        <ConsentGate />
      </LogProvider>
    </I18nProvider>
  );
}
