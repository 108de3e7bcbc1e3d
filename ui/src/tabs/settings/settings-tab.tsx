import { useEffect, useRef, useState } from 'react';
import { callCommand } from '../../bridge/call-command';
import { useWhenShown } from '../../lib/tab-scope';
import { useI18n, type Lang } from '../../i18n';
import { AppLogo } from '../../widgets/app-logo';
import { LanguageButtons } from '../../widgets/language-buttons';
import { openWeb } from '../../lib/web';

export function SettingsTab() {
  const { t, lang, setLang } = useI18n();
  const [version, setVersion] = useState('');
  const [saved, setSaved] = useState(false);
  const timer = useRef<number | undefined>(undefined);

  // Asked each time the tab is shown; a failure shows "—".
  useWhenShown(() => {
    callCommand('app_version').then(setVersion, () => setVersion(''));
  });
  useEffect(() => () => window.clearTimeout(timer.current), []);

  const pick = (code: Lang) => {
    setLang(code);
    setSaved(true);
    window.clearTimeout(timer.current);
    timer.current = window.setTimeout(() => setSaved(false), 1500);
  };

  return (
    <div className="settings">
      <h2>{t('settingsTitle')}</h2>
      <p className="hint">{t('settingsSubtitle')}</p>
      <section className="card">
        <h3 className="caption">{t('languageLabel')}</h3>
        <LanguageButtons onPick={pick} />
        {saved && <p className="saved-hint">{t('settingsSavedHint')}</p>}
      </section>
      <section className="card version-card">
        <span>
          {t('versionLabel')}: {version || '—'}
        </span>
        <button type="button" className="secondary" onClick={() => void openWeb('/medic', lang)}>
          {t('updateBtn')}
        </button>
      </section>
      <section className="promo">
        <h3>
          <AppLogo size={22} /> {t('aboutVpnTitle')}
        </h3>
        <p>{t('aboutVpnLead')}</p>
        <ul>
          <li>{t('aboutVpnWhy1')}</li>
          <li>{t('aboutVpnWhy2')}</li>
          <li>{t('aboutVpnWhy3')}</li>
        </ul>
        <button type="button" className="primary" onClick={() => void openWeb('/', lang)}>
          {t('aboutVpnCta')}
        </button>
        <p className="small-text">{t('aboutVpnFree')}</p>
      </section>
    </div>
  );
}
