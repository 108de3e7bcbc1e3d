// The in-window log action of a fix: "Фикс: kill_pid (4242)".
export function fixAction(fixId: string, arg?: string): string {
  return arg ? `Фикс: ${fixId} (${arg})` : `Фикс: ${fixId}`;
}
