import { useEffect, useState } from 'react';
import { callCommand, type RestoreArgs } from '../../bridge/call-command';
import type { NetworkSnapshot, NetworkState, RestoreStep, SnapshotDiff } from '../../bridge/records';
import { useI18n, type MessageKey } from '../../i18n';
import { doneWithoutPassword, restoreCancelled } from '../../lib/cancelled-text';
import { fillIn } from '../../lib/fill-in';
import { internetDetail } from '../../lib/internet-text';
import { planChanged, proxyNeedsPassword, restorePlanText } from '../../lib/restore-plan';
import { outcomeText } from '../../lib/outcome-text';
import { formatWhen } from '../../lib/when';
import { useLoggedCommand } from '../../log/use-logged-command';
import { CancelledBanner } from '../../widgets/cancelled-banner';
import { FixButton } from '../../widgets/fix-button';
import { InWindowDialog } from '../../widgets/in-window-dialog';
import { useAnnounce } from '../../widgets/announcer';
import { InternetLine } from '../../widgets/internet-line';
import { ListCard } from '../../widgets/list-card';
import { PlanChanged, PlanKeepsChanging, PlanView } from '../../widgets/plan-view';
import { ProgressLine, StaleResult } from '../../widgets/refreshing';
import { ReportActions } from '../../widgets/report-actions';
import { StepsList } from '../../widgets/steps-list';
import { connectionText } from '../../findings/connection-text';
import { FindingsCard } from '../../findings/findings-card';
import { ProgramCell } from '../../findings/program-cell';
import { SystemExtensionsCard } from '../../findings/system-extensions-card';
import { UndoCard, useUndo } from '../../widgets/undo-card';
import { useRepairQuestion } from '../../widgets/use-repair-question';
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
  processProgram,
  proxyText,
  recheckDetail,
  restoreDetail,
  restoreOutcome,
  restoreReport,
  routeText,
} from './network-report';

type T = (key: MessageKey) => string;

// The log's name for a restore with these arguments.
function restoreAction({ daemonProcessName: name, toRestorePoint }: RestoreArgs, t: T): string {
  const base = t(toRestorePoint ? 'logRestorePoint' : 'restoreNetworkBtn');
  return name ? fillIn(t('logWithDaemon'), { action: base, name }) : base;
}

export function NetworkTab() {
  const { t, lang } = useI18n();
  const announce = useAnnounce();
  const tab = t('tabNetwork');
  // The check that follows a restore, logged apart from a check on demand.
  const recheck = { action: t('logRecheck'), describe: (s: NetworkState) => recheckDetail(s, t) };
  const undoRecheck = { ...recheck, action: t('logUndoRecheck') };
  const diagnosing = useLoggedCommand('diagnose_network', {
    tab,
    action: t('checkNetworkBtn'),
    describe: (state) => diagnoseDetail(state, t),
    runOnMount: true,
  });
  const question = useRepairQuestion<RestoreArgs, 'plan_restore'>('plan_restore', tab, t('logPlan'));
  const { asking, plan } = question;
  const restoring = useLoggedCommand('restore_network', {
    tab,
    action: t('restoreNetworkBtn'),
    describe: (steps) => restoreDetail(steps, t, lang),
    outcome: restoreOutcome,
  });
  const saving = useLoggedCommand('save_snapshot', {
    tab,
    action: t('snapshotSaveBtn'),
    describe: () => t('logSnapshotTaken'),
  });
  const checkingInternet = useLoggedCommand('check_internet', {
    tab,
    action: t('logCheckInternet'),
    describe: (check) => internetDetail(check, t),
    runOnMount: true,
  });
  // Whether the internet line answers a repair ("works again").
  const [afterRepair, setAfterRepair] = useState(false);
  const comparing = useLoggedCommand('diff_snapshot', {
    tab,
    action: t('logCompare'),
    describe: (d: SnapshotDiff) => t(d.matches_snapshot ? 'logDiffSame' : 'logDiffDiffers'),
  });
  const undo = useUndo(tab);
  const [daemon, setDaemon] = useState('');
  const [snapshot, setSnapshot] = useState<NetworkSnapshot | null>(null);
  const [diff, setDiff] = useState<SnapshotDiff | null>(null);
  const [replacing, setReplacing] = useState(false);
  const state = diagnosing.value;
  const internet = checkingInternet.value;
  // A restore that ran nothing because the Mac changed has no steps to show.
  const steps = restoring.value && !planChanged(restoring.value) ? restoring.value : null;
  // The re-check after a restore belongs to the restore.
  const busy = restoring.busy ? 'restore' : diagnosing.busy ? 'diagnose' : null;
  const working = busy !== null || undo.busy;
  const doing =
    busy === 'restore'
      ? t('restoringNetwork')
      : undo.busy
        ? t('undoing')
        : busy === 'diagnose'
          ? t('checkingNetwork')
          : null;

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
      ...(afterRestore ? { action: t('logInternetRecheck') } : {}),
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
    await question.ask(args, args, toRestorePoint ? t('logPlanPoint') : undefined);
  };

  const restore = (args: RestoreArgs) => {
    const confirmed = question.confirm();
    undo.forget();
    // No re-check after a failed restore.
    void restoring.run(
      { ...args, ...confirmed },
      {
        action: restoreAction(args, t),
        followUp: async (answer) => {
          announce(outcomeText(t('restoreNetworkBtn'), restoreOutcome(answer), t));
          // Nothing ran: the new plan is asked about while the tab is free.
          if (planChanged(answer)) {
            void question.changedSince(args, args);
            return;
          }
          await Promise.all([
            diagnosing.run(undefined, recheck),
            checkInternet(true, !restoreCancelled(answer)),
            undo.loading.run(),
          ]);
        },
      },
    );
  };

  const afterUndo = () =>
    Promise.all([diagnosing.run(undefined, undoRecheck), checkInternet(false), undo.loading.run()]);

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

  // "4242 /usr/local/bin/tun2socks": the program by its name, the path on
  // pointing or focus.
  const processLine = (item: string) => {
    const pid = processId(item);
    return (
      <>
        {pid ? <ProgramCell command={processProgram(item)} /> : <span className="cut">{item}</span>}
        {pid && (
          <FixButton
            fixId="kill_pid"
            arg={pid}
            program={processProgram(item)}
            label={t('fixKillProcess')}
            confirmMessage={t('fixConfirmKill')}
            tabName={tab}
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
      {state && (
        <StaleResult refreshing={doing !== null}>
          <VerdictBox verdicts={networkVerdicts(state, t, internet)} />
        </StaleResult>
      )}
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
      <ProgressLine doing={doing} />
      {question.keepsChanging && <PlanKeepsChanging />}
      <UndoCard undo={undo} disabled={working} refresh={afterUndo} />
      {state && (
        <StaleResult refreshing={doing !== null}>
          <div className="grid-2">
            <ListCard title={t('dnsServers')} items={state.dns_servers} hint={t('dnsHint')} />
            <ListCard title={t('activeUtun')} explain={t('netExplainUtun')} items={state.utun_interfaces} />
            <FindingsCard
              title={t('suspiciousRoutes')}
              explain={t('netExplainRoutes')}
              items={state.suspicious_routes}
              render={(line) => <span className="cut">{routeText(line, t)}</span>}
              raw={[{ command: 'netstat -rn', text: state.suspicious_routes.join('\n') }]}
            />
            <FindingsCard
              title={t('proxiesLabel')}
              explain={t('netExplainProxy')}
              items={state.proxies}
              render={(line) => <span className="cut">{proxyText(line, t)}</span>}
            />
            <ListCard
              title={t('pfAnchors')}
              explain={t('netExplainPf')}
              items={state.pf_anchors}
              unreadable={pfReadable(state) ? undefined : t('pfUnreadable')}
            />
            <ListCard
              title={t('vpnLikeProcesses')}
              explain={t('netExplainProcesses')}
              items={state.vpn_processes}
              renderItem={processLine}
            />
            {connectedServices(state).length > 0 && (
              <ListCard
                title={t('connectedServices')}
                items={connectedServices(state).map((line) => connectionText(line, t))}
              />
            )}
            <SystemExtensionsCard lines={state.system_extensions} />
          </div>
          <ReportActions
            section={`${tab} — ${t('reportCheck')}`}
            text={networkReport(state, t, internet)}
            tabName={tab}
          />
        </StaleResult>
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
          <ReportActions section={`${tab} — ${t('reportRestore')}`} text={restoreReport(steps, t)} tabName={tab} />
        </section>
      )}
      {asking && (
        <InWindowDialog
          title={t(asking.toRestorePoint ? 'planRestorePointTitle' : 'planRestoreTitle')}
          confirmLabel={t('planRestoreConfirm')}
          confirmDisabled={plan === null}
          onConfirm={() => restore(asking)}
          onCancel={() => question.cancel(restoreAction(asking, t))}
        >
          {question.changed && <PlanChanged />}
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
