import { createContext, useContext, useMemo, useReducer, useRef, type ReactNode } from 'react';
import { INITIAL, reduce, type Answers, type Change, type CheckName, type MacState } from './mac-state';

type Store = {
  state: MacState;
  // Notes a check asked for and answers the change count at that moment.
  ask: (check: CheckName) => number;
  answer: <N extends CheckName>(check: N, value: Answers[N], askedAt: number) => void;
  settle: (check: CheckName) => void;
  changed: (change: Change) => void;
};

const StoreContext = createContext<Store | null>(null);

export function MacStateProvider({ children }: { children: ReactNode }) {
  const [state, dispatch] = useReducer(reduce, INITIAL);
  // Counted at once, not at the next render: a check asked right after a
  // repair, in the same turn, must count as asked after it.
  const changes = useRef(0);
  const actions = useMemo(
    () => ({
      ask: (check: CheckName) => {
        dispatch({ type: 'asked', check });
        return changes.current;
      },
      answer: <N extends CheckName>(check: N, value: Answers[N], askedAt: number) =>
        dispatch({ type: 'answered', check, value, askedAt, takenAt: Date.now() }),
      settle: (check: CheckName) => dispatch({ type: 'settled', check }),
      changed: (change: Change) => {
        changes.current += 1;
        dispatch({ type: 'changed', change, at: changes.current });
      },
    }),
    [],
  );
  const store = useMemo(() => ({ state, ...actions }), [state, actions]);
  return <StoreContext value={store}>{children}</StoreContext>;
}

export function useMacStore(): Store {
  const store = useContext(StoreContext);
  if (!store) throw new Error('useMacStore needs a <MacStateProvider> around it');
  return store;
}

export function useMacState(): MacState {
  return useMacStore().state;
}

const unseen = () => undefined;

// Tells the state that the window changed the Mac; outside a provider
// (a widget on its own) there is nobody to tell.
export function useChanged(): (change: Change) => void {
  return useContext(StoreContext)?.changed ?? unseen;
}
