import type { ProcessInfo } from '../../bridge/records';
import { ProgramCell } from '../../findings/program-cell';
import { useI18n } from '../../i18n';
import { ACTION, healthDetail, TAB } from '../../log/log-words';
import { useCheck } from '../../state/use-check';
import { IncompleteNotice } from '../../widgets/incomplete-notice';
import { ListCard } from '../../widgets/list-card';
import { StaleResult } from '../../widgets/refreshing';
import { ReportActions } from '../../widgets/report-actions';
import { VerdictBox } from '../../widgets/verdict-box';
import { DiskCard } from './disk-card';
import { healthReport, healthVerdicts } from './health-report';

const tab = TAB.health;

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
              <td>
                <ProgramCell program={{ name: row.program, app: row.app }} command={row.command} />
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
    outOfDate: stale,
    busy,
    run: check,
  } = useCheck('health', { tab, action: ACTION.checkHealth, describe: healthDetail }, { whenShown: true });

  // A report from before a repair stays in view, dimmed, and is neither
  // judged nor reported until the new check is in.
  return (
    <div className="stack health-tab">
      {report && !stale && <VerdictBox verdicts={healthVerdicts(report, t)} />}
      {!stale && <IncompleteNotice tools={report?.incomplete} />}
      <div className="row">
        <button type="button" className="primary" disabled={busy} onClick={() => void check()}>
          {busy ? t('checkingHealth') : t('checkHealthBtn')}
        </button>
      </div>
      {report && (
        <StaleResult refreshing={busy} outOfDate={stale}>
          <div className="grid-2">
            <ProcessTable title={t('topByCpu')} rows={report.top_cpu} />
            <ProcessTable title={t('topByMem')} rows={report.top_mem} />
          </div>
          <p className="hint">{t('processesExplain')}</p>
          <div className="grid-2">
            <ListCard title={t('loginItems')} items={report.login_items} hint={t('loginItemsExplain')} />
            <ListCard title={t('launchAgentsUser')} items={report.launch_agents_user} hint={t('launchAgentsExplain')} />
            <ListCard
              title={t('launchAgentsSystem')}
              items={report.launch_agents_system}
              hint={t('launchAgentsSystemExplain')}
            />
            <ListCard
              title={t('launchDaemonsSystem')}
              items={report.launch_daemons_system}
              hint={t('launchDaemonsExplain')}
            />
          </div>
          <DiskCard report={report} />
          <ReportActions section="Здоровье Mac" text={healthReport(report)} tabName={tab} outOfDate={stale} />
        </StaleResult>
      )}
    </div>
  );
}
