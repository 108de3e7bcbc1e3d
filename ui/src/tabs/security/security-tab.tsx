// Being built: the tab's own view arrives with its checks.
export function SecurityTab() {
  return <div className="tab-pending" />;
}
