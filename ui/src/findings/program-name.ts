// A program's name from the command line `ps aux` prints, which joins the
// path and its arguments with single spaces, so a path with spaces and an
// argument look alike. Inside an app bundle names often hold spaces
// ("Google Chrome Helper (Renderer)"); elsewhere, the tools that run from
// /usr, /sbin or /opt/homebrew have none, and their arguments need not start
// with "-" ("wireguard-go utun4").

// The executable's path: up to the first space followed by "-" or "/",
// which starts an option or another path ("… /run", "… --server").
export function executablePath(command: string): string {
  const cut = command.search(/\s+[-/]/);
  return (cut >= 0 ? command.slice(0, cut) : command).trim();
}

function cut60(name: string): string {
  const chars = Array.from(name);
  return chars.length > 60 ? `${chars.slice(0, 60).join('')}…` : name;
}

export type ProgramName = {
  // The last piece of the path, cut to 60 characters.
  name: string;
  // The outermost "X.app" on the path, without ".app", when it differs
  // from the name: "Helper" of Google Chrome, "idea" of IntelliJ IDEA 14.
  app: string | null;
};

const BUNDLE = /\.(app|framework|bundle|appex|xpc)$/;

export function programName(command: string): ProgramName {
  const path = executablePath(command);
  const pieces = path.split('/').filter((piece) => piece !== '');
  const last = pieces.length > 0 ? pieces[pieces.length - 1] : path;
  const inBundle = pieces.slice(0, -1).some((piece) => BUNDLE.test(piece));
  const name = cut60(inBundle ? last : last.split(/\s/)[0]);
  const bundle = pieces.find((piece) => piece.endsWith('.app'));
  const app = bundle ? cut60(bundle.slice(0, -'.app'.length)) : null;
  return { name, app: app !== null && app.toLowerCase() !== name.toLowerCase() ? app : null };
}

// "Helper (Google Chrome)", or the bare name.
export function programLabel(command: string): string {
  const { name, app } = programName(command);
  return app ? `${name} (${app})` : name;
}
