// Pieces of the plain-text reports.

// A list in a report text: "  - item" per line; an empty list "  (пусто)".
export function formatList(items: readonly string[]): string {
  if (items.length === 0) return '  (пусто)';
  return items.map((item) => `  - ${item}`).join('\n');
}

// The report with the promotional closing line in the current language.
export function reportWithPromo(text: string, promo: string): string {
  return `${text}\n\n— ${promo}`;
}
