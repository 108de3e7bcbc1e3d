import { createContext, useContext } from 'react';

// The Mac's own names, as the settings answer gives them, for the support
// copy to mask. Null when the back end could not read one (or the read
// failed): the copy then masks only what the report itself names.
export type OwnNames = {
  userName: string | null;
  computerName: string | null;
};

export const NO_NAMES: OwnNames = { userName: null, computerName: null };

export const OwnNamesContext = createContext<OwnNames>(NO_NAMES);

export function useOwnNames(): OwnNames {
  return useContext(OwnNamesContext);
}
