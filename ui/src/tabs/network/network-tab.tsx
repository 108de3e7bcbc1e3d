import { useEffect, useState } from 'react';
import { callCommand } from '../../bridge/call-command';
import type { NetworkSnapshot, NetworkState, SnapshotDiff } from '../../bridge/records';
import { useI18n } from '../../i18n';
import { doneWithoutPassword, restoreCancelled, skippedForPassword } from '../../lib/cancelled-text';
import { internetDetail } from '../../lib/internet-text';
import { useLoggedCommand } from '../../log/use-logged-command';
import { CancelledBanner } from '../../widgets/cancelled-banner';
import { FixButton } from '../../widgets/fix-button';
import { InternetLine } from '../../widgets/internet-line';
import { ListCard } from '../../widgets/list-card';
import { ReportActions } from '../../widgets/report-actions';
import { VerdictBox } from '../../widgets/verdict-box';
import {
  connectedServices,
  diagnoseDetail,
  diffLines,
  leftAlone,
  networkReport,
  networkVerdicts,
  pfReadable,
  processId,
  restoreDetail,
  restoreOutcome,
  restoreReport,
} from './network-report';

const TAB = 'Сеть';

// The check that follows a restore, logged apart from a check on demand.
const RECHECK = {
  action: 'Повторная проверка после восстановления',
  describe: (s: NetworkState) => `здорова: ${s.healthy ? 'да' : 'нет'}`,
};
const INTERNET_RECHECK = { action: 'Проверка интернета после восстановления' };
const snapshotDetail = () => 'снята';
const diffDetail = (d: SnapshotDiff) => (d.matches_snapshot ? 'совпадает' : 'есть отличия');

export function NetworkTab() {
  const { t } = useI18n();
  const diagnosing = useLoggedCommand('diagnose_network', {
    tab: TAB,
    action: 'Проверить сеть',
    describe: diagnoseDetail,
    runOnMount: true,
  });
  const restoring = useLoggedCommand('restore_network', {
    tab: TAB,
    action: 'Восстановить сеть',
    describe: restoreDetail,
    outcome: restoreOutcome,
  });
  const saving = useLoggedCommand('save_snapshot', {
    tab: TAB,
    action: 'Снять точку восстановления',
    describe: snapshotDetail,
  });
  const checkingInternet = useLoggedCommand('check_internet', {
    tab: TAB,
    action: 'Проверить интернет',
    describe: internetDetail,
    runOnMount: true,
  });
  // Whether the internet line answers a repair ("works again").
  const [afterRepair, setAfterRepair] = useState(false);
  const comparing = useLoggedCommand('diff_snapshot', {
    tab: TAB,
    action: 'Сравнить с точкой восстановления',
    describe: diffDetail,
  });
  const [daemon, setDaemon] = useState('');
  const [snapshot, setSnapshot] = useState<NetworkSnapshot | null>(null);
  const [diff, setDiff] = useState<SnapshotDiff | null>(null);
  const state = diagnosing.value;
  const internet = checkingInternet.value;
  const steps = restoring.value;
  // The re-check after a restore belongs to the restore.
  const busy = restoring.busy ? 'restore' : diagnosing.busy ? 'diagnose' : null;

  useEffect(() => {
    callCommand('load_snapshot').then(
      (saved) => saved && setSnapshot(saved),
      () => undefined,
    );
  }, []);

  // Set with the answer, so that the line never shows it under the wrong
  // heading. A restore cut short by a cancelled password window repaired
  // nothing the line could speak of.
  const checkInternet = (afterRestore: boolean, repaired = afterRestore) =>
    checkingInternet.run(undefined, {
      ...(afterRestore ? INTERNET_RECHECK : {}),
      followUp: async () => setAfterRepair(repaired),
    });

  const check = () => {
    void diagnosing.run();
    void checkInternet(false);
  };

  const restore = () => {
    const name = daemon.trim();
    // No re-check after a failed restore.
    void restoring.run(
      { daemonProcessName: name || null },
      {
        action: name ? `Восстановить сеть (демон: ${name})` : 'Восстановить сеть',
        followUp: (answer) =>
          Promise.all([diagnosing.run(undefined, RECHECK), checkInternet(true, !restoreCancelled(answer))]),
      },
    );
  };

  const save = async () => {
    const taken = await saving.run();
    if (taken === undefined) return;
    setSnapshot(taken);
    setDiff(null);
  };

  const compare = async () => {
    const found = await comparing.run();
    if (found !== undefined) setDiff(found);
  };

  const processLine = (item: string) => {
    const pid = processId(item);
    return (
      <>
        <span className="cut">{item}</span>
        {pid && (
          <FixButton
            fixId="kill_pid"
            arg={pid}
            label={t('fixKillProcess')}
            confirmMessage={t('fixConfirmKill')}
            tabName={TAB}
            onDone={check}
            danger
          />
        )}
      </>
    );
  };

  return (
    <div className="stack network-tab">
      {steps && restoreCancelled(steps) && (
        <CancelledBanner done={doneWithoutPassword(steps, t)} button="restoreNetworkBtn" />
      )}
      <InternetLine check={internet} busy={checkingInternet.busy} afterRepair={afterRepair} />
      {state && <VerdictBox verdicts={networkVerdicts(state, t, internet)} />}
      <div className="row">
        <button type="button" className="primary" disabled={busy !== null} onClick={check}>
          {busy === 'diagnose' ? t('checkingNetwork') : t('checkNetworkBtn')}
        </button>
        <button type="button" className="primary" disabled={busy !== null} onClick={restore}>
          {busy === 'restore' ? t('restoringNetwork') : t('restoreNetworkBtn')}
        </button>
        <input
          type="text"
          className="grow"
          value={daemon}
          placeholder={t('daemonPlaceholder')}
          aria-label={t('daemonPlaceholder')}
          onChange={(e) => setDaemon(e.target.value)}
        />
      </div>
      {state && (
        <>
          <div className="grid-2">
            <ListCard title={t('dnsServers')} items={state.dns_servers} hint={t('dnsHint')} />
            <ListCard title={t('activeUtun')} items={state.utun_interfaces} />
            <ListCard title={t('suspiciousRoutes')} items={state.suspicious_routes} />
            <ListCard title={t('proxiesLabel')} items={state.proxies} />
            <ListCard
              title={t('pfAnchors')}
              items={state.pf_anchors}
              unreadable={pfReadable(state) ? undefined : t('pfUnreadable')}
            />
            <ListCard title={t('vpnLikeProcesses')} items={state.vpn_processes} renderItem={processLine} />
            {connectedServices(state).length > 0 && (
              <ListCard title={t('connectedServices')} items={connectedServices(state)} />
            )}
            <ListCard title={t('systemExtensions')} items={state.system_extensions} />
          </div>
          <ReportActions section="Сеть — Проверка" text={networkReport(state, internet)} tabName={TAB} />
        </>
      )}
      <section className="card snapshot">
        <h3 className="caption">{t('snapshotTitle')}</h3>
        <div className="row">
          <button type="button" className="secondary" onClick={() => void save()}>
            {t('snapshotSaveBtn')}
          </button>
          <button type="button" className="secondary" disabled={!snapshot} onClick={() => void compare()}>
            {t('snapshotCompareBtn')}
          </button>
        </div>
        <p className="hint">
          {snapshot ? `${t('snapshotTakenAt')} ${new Date(snapshot.taken_at).toLocaleString()}` : t('snapshotNone')}
        </p>
        {diff?.has_snapshot &&
          (diff.matches_snapshot ? (
            <p className="ok-text">{t('snapshotMatches')}</p>
          ) : (
            <div className="warn-text">
              <p>{t('snapshotDiffFound')}</p>
              {diffLines(diff, t).map((line) => (
                <div key={line} className="mono">
                  {line}
                </div>
              ))}
            </div>
          ))}
      </section>
      {steps && (
        <section className="card restore-progress">
          <h3 className="caption">{t('restoreProgress')}</h3>
          <ul className="steps">
            {steps.map((s, i) => {
              // The message at the top says once why these did not run.
              const skipped = skippedForPassword(s);
              const [badge, mark] = skipped
                ? ['badge-unknown', t('stepNotDone')]
                : s.ok
                  ? ['badge-ok', 'OK']
                  : ['badge-bad', 'ERR'];
              return (
                <li key={i}>
                  <span className={`badge ${badge}`}>{mark}</span> {s.label}
                  {!s.ok && !skipped && <span className="step-detail"> — {s.detail}</span>}
                  {leftAlone(s) && <span className="step-detail"> — {t('restoreLeftAlone')}</span>}
                </li>
              );
            })}
          </ul>
          <ReportActions section="Сеть — Восстановление" text={restoreReport(steps)} tabName={TAB} />
        </section>
      )}
    </div>
  );
}
