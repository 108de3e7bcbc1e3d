import { ownEntry } from './own-entry';

// Puts values into the {name} slots of a text; unknown slots stay.
export function fillIn(text: string, values: Readonly<Record<string, string | number>>): string {
  return text.replace(/\{(\w+)\}/g, (slot, name: string) => String(ownEntry(values, name) ?? slot));
}
