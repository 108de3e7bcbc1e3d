import type { ProcessInfo } from '../../bridge/records';
import { useI18n } from '../../i18n';
import { useLoggedCommand } from '../../log/use-logged-command';
import { ListCard } from '../../widgets/list-card';
import { ReportActions } from '../../widgets/report-actions';
import { VerdictBox } from '../../widgets/verdict-box';
import { healthDetail, healthReport, healthVerdicts } from './health-report';

const TAB = 'Здоровье Mac';

function ProcessTable({ title, rows }: { title: string; rows: readonly ProcessInfo[] }) {
  const { t } = useI18n();
  return (
    <section className="card">
      <h3 className="caption">{title}</h3>
      <table className="process-table">
        <thead>
          <tr>
            <th>{t('colPid')}</th>
            <th>{t('colCpu')}</th>
            <th>{t('colMem')}</th>
            <th>{t('colCommand')}</th>
          </tr>
        </thead>
        <tbody>
          {rows.map((row, i) => (
            <tr key={i}>
              <td>{row.pid}</td>
              <td>{row.cpu}</td>
              <td>{row.mem}</td>
              <td className="mono cut" title={row.command}>
                {row.command}
              </td>
            </tr>
          ))}
        </tbody>
      </table>
    </section>
  );
}

export function HealthTab() {
  const { t } = useI18n();
  const {
    value: report,
    busy,
    run: check,
  } = useLoggedCommand('check_mac_health', {
    tab: TAB,
    action: 'Проверить нагрузку Mac',
    describe: healthDetail,
    runOnMount: true,
  });

  return (
    <div className="stack health-tab">
      {report && <VerdictBox verdicts={healthVerdicts(report, t)} />}
      <div className="row">
        <button type="button" className="primary" disabled={busy} onClick={() => void check()}>
          {busy ? t('checkingHealth') : t('checkHealthBtn')}
        </button>
      </div>
      {report && (
        <>
          <div className="grid-2">
            <ProcessTable title={t('topByCpu')} rows={report.top_cpu} />
            <ProcessTable title={t('topByMem')} rows={report.top_mem} />
          </div>
          <div className="grid-2">
            <ListCard title={t('loginItems')} items={report.login_items} />
            <ListCard title={t('launchAgentsUser')} items={report.launch_agents_user} />
            <ListCard title={t('launchAgentsSystem')} items={report.launch_agents_system} />
            <ListCard title={t('launchDaemonsSystem')} items={report.launch_daemons_system} />
          </div>
          <section className="card">
            <h3 className="caption">{t('diskUsage')}</h3>
            <pre className="disk">{report.disk_free}</pre>
          </section>
          <ReportActions section="Здоровье Mac" text={healthReport(report)} tabName={TAB} />
        </>
      )}
    </div>
  );
}
