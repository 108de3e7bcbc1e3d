import { useState } from 'react';
import { systemLanguage, translate, useI18n } from '../i18n';
import { HTML_LANG } from '../i18n/locale';
import { AppLogo } from '../widgets/app-logo';
import { LanguageButtons } from '../widgets/language-buttons';
import { openWeb } from '../lib/web';

// Accepting the privacy policy and the terms of use, once. A first run is
// Russian; when the system speaks another of our languages, one line in
// that language offers it, and only the user's press switches.
export function ConsentScreen({ onAccept }: { onAccept: () => void }) {
  const { t, lang, setLang } = useI18n();
  const offered = systemLanguage();
  const [privacy, setPrivacy] = useState(false);
  const [terms, setTerms] = useState(false);
  const link = (path: string, label: string) => (
    <a
      href="#"
      onClick={(event) => {
        event.preventDefault();
        void openWeb(path, lang);
      }}
    >
      {label}
    </a>
  );
  return (
    <main className="consent">
      <LanguageButtons onPick={setLang} small />
      {offered && offered !== lang && (
        <button type="button" className="language-offer" lang={HTML_LANG[offered]} onClick={() => setLang(offered)}>
          {translate(offered, 'offerLanguage')}
        </button>
      )}
      <AppLogo size={56} />
      <h1 className="product">Korvel VPN Medic</h1>
      <h2>{t('consentTitle')}</h2>
      <p>{t('consentIntro')}</p>
      <div className="card consent-boxes">
        <label>
          <input type="checkbox" checked={privacy} onChange={(e) => setPrivacy(e.target.checked)} />
          <span>
            {t('consentIAccept')} {link('/medic/privacy', t('consentPrivacyLabel'))}
          </span>
        </label>
        <label>
          <input type="checkbox" checked={terms} onChange={(e) => setTerms(e.target.checked)} />
          <span>
            {t('consentIAccept')} {link('/medic/terms', t('consentTermsLabel'))}
          </span>
        </label>
      </div>
      <button type="button" className="primary wide" disabled={!(privacy && terms)} onClick={onAccept}>
        {t('consentContinue')}
      </button>
    </main>
  );
}
