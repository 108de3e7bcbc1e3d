import { useEffect, useRef, useState } from 'react';
import { callCommand, type RestoreArgs } from '../../bridge/call-command';
import type { NetworkSnapshot, NetworkState, PlanEntry, RestoreStep, SnapshotDiff } from '../../bridge/records';
import { useI18n } from '../../i18n';
import { doneWithoutPassword, fillIn, restoreCancelled } from '../../lib/cancelled-text';
import { internetDetail } from '../../lib/internet-text';
import { planDetail, proxyNeedsPassword, restorePlanText } from '../../lib/restore-plan';
import { formatWhen } from '../../lib/when';
import { useLog } from '../../log/log-provider';
import { useLoggedCommand } from '../../log/use-logged-command';
import { CancelledBanner } from '../../widgets/cancelled-banner';
import { FixButton } from '../../widgets/fix-button';
import { InWindowDialog } from '../../widgets/in-window-dialog';
import { InternetLine } from '../../widgets/internet-line';
import { ListCard } from '../../widgets/list-card';
import { PlanView } from '../../widgets/plan-view';
import { ReportActions } from '../../widgets/report-actions';
import { StepsList } from '../../widgets/steps-list';
import { UndoCard, useUndo } from '../../widgets/undo-card';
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
const UNDO_RECHECK = { ...RECHECK, action: 'Повторная проверка после отмены исправления' };
const INTERNET_RECHECK = { action: 'Проверка интернета после восстановления' };
const snapshotDetail = () => 'снята';
const diffDetail = (d: SnapshotDiff) => (d.matches_snapshot ? 'совпадает' : 'есть отличия');

// The log's name for a restore with these arguments.
function restoreAction({ daemonProcessName: name, toRestorePoint }: RestoreArgs): string {
  const base = toRestorePoint ? 'Вернуть сеть к точке восстановления' : 'Восстановить сеть';
  return name ? `${base} (демон: ${name})` : base;
}

export function NetworkTab() {
  const { t, lang } = useI18n();
  const { addLog } = useLog();
  const diagnosing = useLoggedCommand('diagnose_network', {
    tab: TAB,
    action: 'Проверить сеть',
    describe: diagnoseDetail,
    runOnMount: true,
  });
  const planning = useLoggedCommand('plan_restore', {
    tab: TAB,
    action: 'План восстановления',
    describe: planDetail,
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
  const undo = useUndo(TAB);
  const [daemon, setDaemon] = useState('');
  const [snapshot, setSnapshot] = useState<NetworkSnapshot | null>(null);
  const [diff, setDiff] = useState<SnapshotDiff | null>(null);
  // The restore being asked about, and its plan: null while it is being
  // worked out, "failed" when it could not be.
  const [asking, setAsking] = useState<RestoreArgs | null>(null);
  const [plan, setPlan] = useState<PlanEntry[] | 'failed' | null>(null);
  // A plan that answers after its dialog closed is dropped.
  const planTicket = useRef(0);
  const [replacing, setReplacing] = useState(false);
  const state = diagnosing.value;
  const internet = checkingInternet.value;
  const steps = restoring.value;
  // The re-check after a restore belongs to the restore.
  const busy = restoring.busy ? 'restore' : diagnosing.busy ? 'diagnose' : null;
  const working = busy !== null || undo.busy;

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

  // Nothing is restored before the user has seen the plan and said yes.
  const ask = async (toRestorePoint: boolean) => {
    const name = daemon.trim();
    const args = { daemonProcessName: name || null, toRestorePoint };
    const ticket = ++planTicket.current;
    setAsking(args);
    setPlan(null);
    const answer = await planning.run(
      args,
      toRestorePoint ? { action: 'План возврата к точке восстановления' } : undefined,
    );
    if (ticket === planTicket.current) setPlan(answer ?? 'failed');
  };

  const cancel = (args: RestoreArgs) => {
    planTicket.current++;
    setAsking(null);
    addLog({
      tab: TAB,
      action: restoreAction(args),
      ok: true,
      cancelled: true,
      detail: 'отменено до начала: ничего не сделано',
    });
  };

  const restore = (args: RestoreArgs) => {
    planTicket.current++;
    setAsking(null);
    undo.forget();
    // No re-check after a failed restore.
    void restoring.run(args, {
      action: restoreAction(args),
      followUp: (answer) =>
        Promise.all([
          diagnosing.run(undefined, RECHECK),
          checkInternet(true, !restoreCancelled(answer)),
          undo.loading.run(),
        ]),
    });
  };

  const afterUndo = () =>
    Promise.all([diagnosing.run(undefined, UNDO_RECHECK), checkInternet(false), undo.loading.run()]);

  const save = async () => {
    setReplacing(false);
    const taken = await saving.run();
    if (taken === undefined) return;
    setSnapshot(taken);
    setDiff(null);
  };

  const compare = async () => {
    const found = await comparing.run();
    if (found !== undefined) setDiff(found);
  };

  const leftAloneNote = (s: RestoreStep) => {
    const why = leftAlone(s);
    return why === 'system' ? t('restoreLeftAlone') : why === 'saved' ? t('restoreLeftAloneSaved') : null;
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

  const takenAt = snapshot ? formatWhen(snapshot.taken_at, lang) : '';
  const savedSettings = snapshot?.settings;
  const proxyPassword = savedSettings !== undefined && proxyNeedsPassword(savedSettings);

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
        <button type="button" className="primary" disabled={working} onClick={() => void ask(false)}>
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
      <UndoCard undo={undo} disabled={working} refresh={afterUndo} />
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
          <button type="button" className="secondary" onClick={() => (snapshot ? setReplacing(true) : void save())}>
            {t('snapshotSaveBtn')}
          </button>
          <button type="button" className="secondary" disabled={!snapshot} onClick={() => void compare()}>
            {t('snapshotCompareBtn')}
          </button>
        </div>
        <p className="hint">{snapshot ? `${t('snapshotTakenAt')} ${takenAt}` : t('snapshotNone')}</p>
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
        {/* Older restore points hold no settings: nothing to return to. */}
        {savedSettings && (
          <div className="restore-point">
            <p className="hint">{fillIn(t('snapshotRestoreHint'), { when: takenAt })}</p>
            {proxyPassword && <p className="warn-text">{t('snapshotProxyPassword')}</p>}
            <div className="row">
              <button type="button" className="primary" disabled={working} onClick={() => void ask(true)}>
                {t('snapshotRestoreBtn')}
              </button>
            </div>
          </div>
        )}
      </section>
      {steps && (
        <section className="card restore-progress">
          <h3 className="caption">{t('restoreProgress')}</h3>
          <StepsList steps={steps} note={leftAloneNote} />
          <ReportActions section="Сеть — Восстановление" text={restoreReport(steps)} tabName={TAB} />
        </section>
      )}
      {asking && (
        <InWindowDialog
          title={t(asking.toRestorePoint ? 'planRestorePointTitle' : 'planRestoreTitle')}
          confirmLabel={t('planRestoreConfirm')}
          confirmDisabled={plan === null}
          onConfirm={() => restore(asking)}
          onCancel={() => cancel(asking)}
        >
          <PlanView
            plan={plan === null || plan === 'failed' ? plan : restorePlanText(plan, t, asking.daemonProcessName)}
            intro={t('planIntro')}
          />
          {asking.toRestorePoint && proxyPassword && <p className="hint">{t('snapshotProxyPassword')}</p>}
        </InWindowDialog>
      )}
      {replacing && snapshot && (
        <InWindowDialog
          title={t('snapshotReplaceTitle')}
          confirmLabel={t('snapshotReplaceBtn')}
          onConfirm={() => void save()}
          onCancel={() => setReplacing(false)}
        >
          <p>{fillIn(t('snapshotReplaceText'), { when: takenAt })}</p>
        </InWindowDialog>
      )}
    </div>
  );
}
