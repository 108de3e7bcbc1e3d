import { expect, test } from 'vitest';
import { firewallState, gatekeeperState } from './protection-state';

test.each([
  [true, 'on'],
  [false, 'off'],
  // spctl could not run, or said something else.
  [null, 'unknown'],
] as const)('Gatekeeper enabled %s → %s', (enabled, state) => {
  expect(gatekeeperState(enabled)).toBe(state);
});

test.each([
  [0, 'off'],
  [1, 'on'],
  [2, 'strict'],
  [null, 'unknown'],
] as const)('firewall state %s → %s', (value, state) => {
  expect(firewallState(value)).toBe(state);
});
