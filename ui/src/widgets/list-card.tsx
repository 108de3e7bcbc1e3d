import type { ReactNode } from 'react';
import { useI18n } from '../i18n';

// A titled list with its count: a sentence on what the term means when
// given, then one monospace line per item in a scrolling box of limited
// height, or the "empty" text. A list that could not be read shows
// `unreadable` instead, and no count: it is not known to be empty.
export function ListCard({
  title,
  items,
  explain,
  hint,
  renderItem,
  unreadable,
}: {
  title: string;
  items: readonly string[];
  explain?: string;
  hint?: string;
  renderItem?: (item: string) => ReactNode;
  unreadable?: string;
}) {
  const { t } = useI18n();
  return (
    <section className="card list-card">
      <h3 className="caption">{unreadable ? title : `${title} (${items.length})`}</h3>
      {explain && <p className="hint explain">{explain}</p>}
      {unreadable ? (
        <p className="hint">{unreadable}</p>
      ) : items.length === 0 ? (
        <p className="empty">{t('empty')}</p>
      ) : (
        <ul className="items mono" tabIndex={0}>
          {items.map((item, i) => (
            <li key={i}>{renderItem ? renderItem(item) : <span className="cut">{item}</span>}</li>
          ))}
        </ul>
      )}
      {hint && <p className="hint">{hint}</p>}
    </section>
  );
}
