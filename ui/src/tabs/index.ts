import type { Tab } from '../frame/main-view';
import { HealthTab } from './health/health-tab';
import { NetworkTab } from './network/network-tab';
import { SecurityTab } from './security/security-tab';
import { SettingsTab } from './settings/settings-tab';
import { VpnTab } from './vpn/vpn-tab';

// The tabs in the order of the tab bar; the first is shown at start.
export const TABS: readonly Tab[] = [
  { id: 'network', label: 'tabNetwork', view: NetworkTab },
  { id: 'health', label: 'tabHealth', view: HealthTab },
  { id: 'security', label: 'tabSecurity', view: SecurityTab },
  { id: 'vpn', label: 'tabVpn', view: VpnTab },
  { id: 'settings', label: 'tabSettings', view: SettingsTab },
];
