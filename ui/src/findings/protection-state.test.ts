import { expect, test } from 'vitest';
import { macosFixture } from './macos-fixture';
import { firewallState, gatekeeperState } from './protection-state';

test.each([
  [macosFixture('spctl-status', 1), 'off'],
  ['assessments enabled\n', 'on'],
  ['', 'unknown'],
  ['spctl: command failed', 'unknown'],
])('Gatekeeper %j → %s', (status, state) => {
  expect(gatekeeperState(status)).toBe(state);
});

test.each([
  [macosFixture('socketfilterfw-getglobalstate', 1), 'on'],
  [macosFixture('socketfilterfw-getglobalstate', 2), 'strict'],
  [macosFixture('socketfilterfw-getglobalstate', 3), 'off'],
  [macosFixture('socketfilterfw-getglobalstate', 4), 'strict'],
  ['Firewall is enabled.', 'on'],
  ['', 'unknown'],
])('firewall %j → %s', (status, state) => {
  expect(firewallState(status)).toBe(state);
});
