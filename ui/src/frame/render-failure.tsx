import {
  Component,
  createContext,
  useCallback,
  useContext,
  useRef,
  useState,
  type ReactNode,
  type RefObject,
} from 'react';
import { callCommand } from '../bridge/call-command';
import { DEFAULT_LANG, translate, type Lang, type MessageKey } from '../i18n';
import { HTML_LANG } from '../i18n/locale';
import { copyWithFallback } from '../lib/copy';

// An exception while the page renders leaves React nothing to show: instead
// of a blank window, the user reads what happened, in their language, and
// can copy a short report for support. The screen asks nothing of the parts
// that failed: no provider, no state of the Mac, only the bridge.

// The interface language, told from inside the language provider as it
// renders: a page that throws in the very render that brought the stored
// language is said in that language. Russian until one is told.
const TellLanguage = createContext<(lang: Lang) => void>(() => undefined);

export function useLanguageForFailures(lang: Lang) {
  useContext(TellLanguage)(lang);
}

export function RenderFailureBoundary({ children }: { children: ReactNode }) {
  const lang = useRef<Lang>(DEFAULT_LANG);
  const tell = useCallback((next: Lang) => {
    lang.current = next;
  }, []);
  return (
    <TellLanguage value={tell}>
      <Catcher lang={lang}>{children}</Catcher>
    </TellLanguage>
  );
}

type Failure = { thrown: unknown };
type CatcherState = { failure: Failure | null; version: string | null };

class Catcher extends Component<{ lang: RefObject<Lang>; children: ReactNode }, CatcherState> {
  constructor(props: { lang: RefObject<Lang>; children: ReactNode }) {
    super(props);
    this.state = { failure: null, version: null };
  }

  static getDerivedStateFromError(thrown: unknown): Partial<CatcherState> {
    return { failure: { thrown } };
  }

  // Asked once, now: a copy pressed later must not wait behind a command
  // the back end is still running.
  componentDidCatch() {
    callCommand('app_version').then(
      (version) => this.setState({ version }),
      () => undefined,
    );
  }

  render() {
    const { failure, version } = this.state;
    if (failure === null) return this.props.children;
    return <FailureScreen lang={this.props.lang.current} thrown={failure.thrown} version={version} />;
  }
}

// What was thrown, as one line: "TypeError: …" for an error, else its text.
function thrownText(thrown: unknown): string {
  if (thrown instanceof Error) return `${thrown.name}: ${thrown.message}`;
  try {
    return String(thrown);
  } catch {
    return typeof thrown;
  }
}

// The report for support: the program and its version when known, what was
// thrown with its stack (Safari's stack leaves the message out, Chromium's
// starts with it), and the web view's user agent.
function failureReport(thrown: unknown, version: string | null, userAgent: string): string {
  const text = thrownText(thrown);
  const stack = thrown instanceof Error && typeof thrown.stack === 'string' ? thrown.stack.trim() : '';
  return [
    version ? `Korvel VPN Medic ${version}` : 'Korvel VPN Medic',
    stack.startsWith(text) ? stack : [text, stack].filter(Boolean).join('\n'),
    userAgent,
  ].join('\n');
}

function FailureScreen({ lang, thrown, version }: { lang: Lang; thrown: unknown; version: string | null }) {
  const t = (key: MessageKey) => translate(lang, key);
  const [status, setStatus] = useState('');
  const copy = async () => {
    const copied = await copyWithFallback(failureReport(thrown, version, navigator.userAgent));
    setStatus(t(copied ? 'copied' : 'copyFailed'));
  };
  return (
    <main className="start-frame render-failure" lang={HTML_LANG[lang]} role="alert">
      <h1>{t('crashTitle')}</h1>
      <p>{t('crashLead')}</p>
      <div className="render-failure-details">
        <p className="small-text">{t('crashDetails')}</p>
        <pre className="render-failure-text">{thrownText(thrown)}</pre>
      </div>
      <div className="row">
        <button type="button" className="primary" onClick={() => void copy()}>
          {t('copyForSupport')}
        </button>
        {status && (
          <span className="report-status" role="status">
            {status}
          </span>
        )}
      </div>
    </main>
  );
}
