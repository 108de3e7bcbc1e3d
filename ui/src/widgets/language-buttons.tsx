import { LANGUAGES, useI18n, type Lang } from '../i18n';

// One button per interface language, each named in its own language; the
// one in use is pressed. `small` for the consent screen's corner.
export function LanguageButtons({ onPick, small = false }: { onPick: (lang: Lang) => void; small?: boolean }) {
  const { t, lang } = useI18n();
  const size = small ? 'small ' : '';
  return (
    <div className="language-buttons" role="group" aria-label={t('languageLabel')}>
      {LANGUAGES.map((language) => (
        <button
          key={language.code}
          type="button"
          lang={language.code}
          className={`${size}${language.code === lang ? 'primary' : 'secondary'}`}
          aria-pressed={language.code === lang}
          onClick={() => onPick(language.code)}
        >
          {language.name}
        </button>
      ))}
    </div>
  );
}
