// The back end reads some tools' lines into records, in the lines' order,
// and leaves out a line it cannot read. Pairing each line with its record
// lets the window word the record and still show an unread line as printed.

export type LineRecord<R> = { line: string; record: R | null };

// Whether the line's first word is `word`: the key both the line and its
// record carry (a route's destination, a process's pid).
function firstWordIs(line: string, word: string): boolean {
  const text = line.trimStart();
  if (word === '' || !text.startsWith(word)) return false;
  const after = text.charAt(word.length);
  return after === '' || after === ' ' || after === '\t';
}

export function pairLines<R>(
  lines: readonly string[],
  records: readonly R[],
  key: (record: R) => string,
): LineRecord<R>[] {
  let next = 0;
  return lines.map((line) => {
    const record = records[next];
    if (record === undefined || !firstWordIs(line, key(record))) return { line, record: null };
    next += 1;
    return { line, record };
  });
}
