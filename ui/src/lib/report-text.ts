// Pieces of the plain-text reports.

// A list in a report text, a line per item; an empty list is "  (пусто)"
// in every interface language.
export function formatLines<T>(items: readonly T[], line: (item: T) => string): string {
  if (items.length === 0) return '  (пусто)';
  return items.map((item) => line(item)).join('\n');
}

// The plain list: "  - item" per line.
export function formatList(items: readonly string[]): string {
  return formatLines(items, (item) => `  - ${item}`);
}

// The report with the promotional closing line in the current language.
export function reportWithPromo(text: string, promo: string): string {
  return `${text}\n\n— ${promo}`;
}
