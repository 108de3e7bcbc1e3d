// A list in a report text: "  - item" per line; an empty list "  (пусто)".
export function formatList(items: readonly string[]): string {
  if (items.length === 0) return '  (пусто)';
  return items.map((item) => `  - ${item}`).join('\n');
}
