// Being built: the tab's own view arrives with its checks.
export function HealthTab() {
  return <div className="tab-pending" />;
}
