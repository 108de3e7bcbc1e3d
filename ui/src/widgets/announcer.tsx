// One polite live region for the whole window: fix results and repair
// outcomes are read out to screen-reader users without moving focus.
import { createContext, useCallback, useContext, useMemo, useState, type ReactNode } from 'react';

const AnnounceContext = createContext<(text: string) => void>(() => undefined);

export function Announcer({ children }: { children: ReactNode }) {
  const [said, setSaid] = useState({ text: '', count: 0 });
  // The same text twice must be read twice: a changing key makes a new node.
  const announce = useCallback((text: string) => setSaid((before) => ({ text, count: before.count + 1 })), []);
  const value = useMemo(() => announce, [announce]);
  return (
    <AnnounceContext value={value}>
      {children}
      <div className="sr-only" role="status" aria-live="polite" data-testid="announcer">
        <span key={said.count}>{said.text}</span>
      </div>
    </AnnounceContext>
  );
}

// Says `text` through the window's live region; outside <Announcer> it
// does nothing.
export function useAnnounce(): (text: string) => void {
  return useContext(AnnounceContext);
}
