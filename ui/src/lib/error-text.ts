// A failure as text: the message of an error object, else the rejection
// value itself (the bridge rejects with a plain message string).
export function errorText(reason: unknown): string {
  if (reason instanceof Error) return reason.message;
  return String(reason);
}
