import { useI18n, type MessageKey } from '../i18n';
import { cancelledText } from '../lib/cancelled-text';

// The one message at the top of a tab after the user cancelled the password
// window: nothing needing it changed, what ran without it, how to finish.
export function CancelledBanner({ done, button }: { done: readonly string[]; button: MessageKey }) {
  const { t } = useI18n();
  const text = cancelledText(done, button, t);
  return (
    <div className="banner banner-warn prompt-cancelled" role="status">
      <p className="prompt-cancelled-head">
        <span aria-hidden="true">⚠️</span> {text.head}
      </p>
      {text.done && <p>{text.done}</p>}
      <p>{text.again}</p>
    </div>
  );
}
