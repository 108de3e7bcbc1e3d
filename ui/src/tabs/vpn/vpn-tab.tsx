// Being built: the tab's own view arrives with its checks.
export function VpnTab() {
  return <div className="tab-pending" />;
}
