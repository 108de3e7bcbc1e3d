import { useEffect, useState, type ReactNode } from 'react';
import { callCommand } from '../bridge/call-command';
import type { AppSettings } from '../bridge/records';
import { useI18n } from '../i18n';
import { NO_NAMES, OwnNamesContext, type OwnNames } from '../lib/own-names';
import { ConsentScreen } from './consent-screen';

type Consent = 'unknown' | 'given' | 'missing';

// A name only when it is non-empty text: anything else would mask nothing
// or everything.
const nameOrNull = (value: unknown): string | null => (typeof value === 'string' && value !== '' ? value : null);

function ownNames(settings: AppSettings | null | undefined): OwnNames {
  return { userName: nameOrNull(settings?.user_name), computerName: nameOrNull(settings?.computer_name) };
}

// The main view (the children) once the user has accepted the documents;
// the consent screen before. A failed settings read lets the user in. The
// Mac's names from the same read are handed on, for the support copy.
export function ConsentGate({ children }: { children: ReactNode }) {
  const { lang } = useI18n();
  const [consent, setConsent] = useState<Consent>('unknown');
  const [names, setNames] = useState<OwnNames>(NO_NAMES);
  useEffect(() => {
    let live = true;
    callCommand('load_settings').then(
      (settings) => {
        if (!live) return;
        setNames(ownNames(settings));
        setConsent(settings?.consent_accepted === true ? 'given' : 'missing');
      },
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
  return <OwnNamesContext value={names}>{children}</OwnNamesContext>;
}
