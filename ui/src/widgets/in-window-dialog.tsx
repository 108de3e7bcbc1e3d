import { useEffect, useId, useRef, type KeyboardEvent, type ReactNode } from 'react';
import { useI18n } from '../i18n';

const FOCUSABLE = 'button:not(:disabled), input:not(:disabled), [href], [tabindex]:not([tabindex="-1"])';

// A question asked inside the window, over the tab: what will happen, then
// go ahead or cancel, and `extra`, a third way, between them. Focus moves
// into it and stays there; Escape cancels; on closing, focus goes back
// where it was.
export function InWindowDialog({
  title,
  confirmLabel,
  onConfirm,
  onCancel,
  confirmDisabled = false,
  danger = false,
  extra,
  children,
}: {
  title: string;
  confirmLabel: string;
  onConfirm: () => void;
  onCancel: () => void;
  confirmDisabled?: boolean;
  danger?: boolean;
  extra?: { label: string; onClick: () => void };
  children: ReactNode;
}) {
  const { t } = useI18n();
  const headingId = useId();
  const box = useRef<HTMLDivElement>(null);
  const cancel = useRef(onCancel);
  useEffect(() => {
    cancel.current = onCancel;
  });

  useEffect(() => {
    const before = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    box.current?.focus();
    // On the document, so that Escape works even after a click on the backdrop.
    const escape = (e: globalThis.KeyboardEvent) => {
      if (e.key === 'Escape') cancel.current();
    };
    document.addEventListener('keydown', escape);
    return () => {
      document.removeEventListener('keydown', escape);
      before?.focus();
    };
  }, []);

  // A pressed button the question no longer has took focus away with it:
  // it comes back to the dialog, not to the page behind.
  useEffect(() => {
    const dialog = box.current;
    if (dialog && !dialog.contains(document.activeElement)) dialog.focus();
  });

  // Tab and Shift+Tab go round the dialog's own controls.
  const keepFocus = (e: KeyboardEvent) => {
    if (e.key !== 'Tab' || !box.current) return;
    const items = [...box.current.querySelectorAll<HTMLElement>(FOCUSABLE)];
    const first = items[0];
    const last = items[items.length - 1];
    const at = document.activeElement;
    if (!first) {
      e.preventDefault();
    } else if (e.shiftKey && (at === first || at === box.current)) {
      e.preventDefault();
      last.focus();
    } else if (!e.shiftKey && at === last) {
      e.preventDefault();
      first.focus();
    }
  };

  return (
    <div className="dialog-backdrop">
      <div
        ref={box}
        className="dialog"
        role="dialog"
        aria-modal="true"
        aria-labelledby={headingId}
        tabIndex={-1}
        onKeyDown={keepFocus}
      >
        <h2 id={headingId} className="dialog-title">
          {title}
        </h2>
        <div className="dialog-body">{children}</div>
        <div className="row dialog-buttons">
          <button type="button" className="secondary" onClick={onCancel}>
            {t('dialogCancel')}
          </button>
          {extra && (
            <button type="button" className="secondary" onClick={extra.onClick}>
              {extra.label}
            </button>
          )}
          <button
            type="button"
            className={danger ? 'danger' : 'primary'}
            disabled={confirmDisabled}
            onClick={onConfirm}
          >
            {confirmLabel}
          </button>
        </div>
      </div>
    </div>
  );
}
