import { useEffect, useState, type ReactNode } from 'react';
import { callCommand } from '../bridge/call-command';
import { useI18n } from '../i18n';
import { ConsentScreen } from './consent-screen';

type Consent = 'unknown' | 'given' | 'missing';

// The main view (the children) once the user has accepted the documents;
// the consent screen before. A failed settings read lets the user in.
export function ConsentGate({ children }: { children: ReactNode }) {
  const { lang } = useI18n();
  const [consent, setConsent] = useState<Consent>('unknown');
  useEffect(() => {
    let live = true;
    callCommand('load_settings').then(
      (settings) => live && setConsent(settings.consent_accepted === true ? 'given' : 'missing'),
      () => live && setConsent('given'),
    );
    return () => {
      live = false;
    };
  }, []);

  // The language the screen was read in becomes the stored one, although
  // the user may never have touched the switch.
  const accept = () => {
    setConsent('given');
    callCommand('set_language', { language: lang })
      .catch(() => undefined)
      .then(() => callCommand('set_consent', { accepted: true }))
      .catch(() => undefined);
  };

  if (consent === 'unknown') return <div className="blank" />;
  if (consent === 'missing') return <ConsentScreen onAccept={accept} />;
  return children;
}
