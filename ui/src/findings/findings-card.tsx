import type { ReactNode } from 'react';
import { useI18n } from '../i18n';
import { RawDetails } from './raw-details';
import './findings.css';

// A titled list of findings with its count: first a sentence on what the
// term means, then one line per finding (or "empty"), then the tool's own
// text behind "Details" when there is one.
export function FindingsCard<T>({
  title,
  explain,
  items,
  render,
  note,
  raw,
}: {
  title: string;
  explain: string;
  items: readonly T[];
  render: (item: T) => ReactNode;
  note?: string;
  raw?: readonly { command: string; text: string }[];
}) {
  const { t } = useI18n();
  return (
    <section className="card findings-card">
      <h3 className="caption">{`${title} (${items.length})`}</h3>
      <p className="hint explain">{explain}</p>
      {items.length === 0 ? (
        <p className="empty">{t('empty')}</p>
      ) : (
        <ul className="findings" tabIndex={0}>
          {items.map((item, i) => (
            <li key={i}>{render(item)}</li>
          ))}
        </ul>
      )}
      {note && items.length > 0 && <p className="hint">{note}</p>}
      {raw && <RawDetails sources={raw} />}
    </section>
  );
}
