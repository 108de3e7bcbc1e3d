// Being built: the tab's own view arrives with its checks.
export function NetworkTab() {
  return <div className="tab-pending" />;
}
