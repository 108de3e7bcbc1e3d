// Object.hasOwn is newer than the oldest WebKit the window runs in.
const has = (table: object, key: string) => Object.prototype.hasOwnProperty.call(table, key);

// Puts values into the {name} slots of a text; unknown slots stay.
export function fillIn(text: string, values: Readonly<Record<string, string | number>>): string {
  return text.replace(/\{(\w+)\}/g, (slot, name: string) => (has(values, name) ? String(values[name]) : slot));
}
