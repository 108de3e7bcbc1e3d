import { act, useState } from 'react';
import { createRoot } from 'react-dom/client';
import { afterEach, expect, test } from 'vitest';
import { TabScope, useTabWork, useWhenShown } from './tab-scope';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const cleanups: (() => void)[] = [];
afterEach(() => cleanups.splice(0).forEach((cleanup) => cleanup()));

// A tab that counts its checks and can hold a command of its own open.
function mount(scoped = true) {
  let checks = 0;
  let hold: () => () => void = () => () => undefined;
  let show: () => void = () => undefined;
  function Tab() {
    hold = useTabWork();
    useWhenShown(() => checks++);
    return null;
  }
  function Frame() {
    const [shown, setShown] = useState(1);
    show = () => setShown((n) => n + 1);
    return scoped ? (
      <TabScope shown={shown}>
        <Tab />
      </TabScope>
    ) : (
      <Tab />
    );
  }
  const host = document.createElement('div');
  const root = createRoot(host);
  act(() => root.render(<Frame />));
  cleanups.push(() => act(() => root.unmount()));
  return {
    checks: () => checks,
    show: () => act(() => show()),
    hold: () => hold(),
  };
}

test('each showing starts a check, re-renders do not', () => {
  const tab = mount();
  expect(tab.checks()).toBe(1);
  tab.show();
  tab.show();
  expect(tab.checks()).toBe(3);
});

test('no check while a command of the tab still runs; the next showing after it checks', () => {
  const tab = mount();
  const done = tab.hold();
  tab.show();
  expect(tab.checks()).toBe(1);
  done();
  // Said done twice, counted once.
  done();
  tab.show();
  expect(tab.checks()).toBe(2);
});

test('outside a tab scope: one check, on mount', () => {
  const tab = mount(false);
  tab.hold()();
  expect(tab.checks()).toBe(1);
});
