import { useRef, useState } from 'react';
import { callCommand, type RestoreArgs } from '../../bridge/call-command';
import type { NetworkSnapshot, ProcessRecord, RestoreStep, SnapshotDiff } from '../../bridge/records';
import { useTabWork } from '../../lib/tab-scope';
import { useI18n } from '../../i18n';
import { doneWithoutPassword, restoreCancelled } from '../../lib/cancelled-text';
import { fillIn } from '../../lib/fill-in';
import { internetDetail } from '../../lib/internet-text';
import { planChanged, proxyNeedsPassword, restorePlanText } from '../../lib/restore-plan';
import { stepDetail } from '../../lib/step-text';
import { outcomeText } from '../../lib/outcome-text';
import { formatWhen } from '../../lib/when';
import {
  ACTION,
  diagnoseDetail,
  diffDetail,
  recheckDetail,
  restoreAction,
  SNAPSHOT_TAKEN,
  TAB,
} from '../../log/log-words';
import { useLoggedCommand } from '../../log/use-logged-command';
import { doneSince, repairUndone } from '../../state/mac-state';
import { useChanged, useMacState } from '../../state/provider';
import { useCheck } from '../../state/use-check';
import { CancelledBanner } from '../../widgets/cancelled-banner';
import { FixButton } from '../../widgets/fix-button';
import { IncompleteNotice } from '../../widgets/incomplete-notice';
import { InWindowDialog } from '../../widgets/in-window-dialog';
import { useAnnounce } from '../../widgets/announcer';
import { InternetButton, InternetLine } from '../../widgets/internet-line';
import { ListCard } from '../../widgets/list-card';
import { PlanChanged, PlanKeepsChanging, PlanView } from '../../widgets/plan-view';
import { NextStep } from '../../widgets/next-step';
import { RepairDialog } from '../../widgets/repair-dialog';
import { ProgressLine, StaleResult, useWorkFocus } from '../../widgets/refreshing';
import { ReportActions } from '../../widgets/report-actions';
import { StepsList } from '../../widgets/steps-list';
import { serviceLineText } from '../../findings/connection-text';
import { FindingsCard } from '../../findings/findings-card';
import { NetworkAppsCard } from '../../findings/network-apps-card';
import { processLines, proxyLines, routeLines } from '../../findings/network-lines';
import { ProgramCell } from '../../findings/program-cell';
import { processName } from '../../findings/program-name';
import { ResolverFilesCard } from '../../findings/resolver-files-card';
import { SystemExtensionsCard } from '../../findings/system-extensions-card';
import { UndoCard, useUndo } from '../../widgets/undo-card';
import { useRepairQuestion } from '../../widgets/use-repair-question';
import { VerdictBox } from '../../widgets/verdict-box';
import {
  connectedServices,
  diffLines,
  networkNextStep,
  networkReport,
  networkStatus,
  networkVerdicts,
  noteworthy,
  pfReadable,
  proxyText,
  restoreDetail,
  restoreOutcome,
  restoreReport,
  routeText,
} from './network-report';

const tab = TAB.network;

// The log's name for a restore with these arguments.
const restoreName = ({ daemonProcessName, toRestorePoint }: RestoreArgs) =>
  restoreAction(daemonProcessName, toRestorePoint);

export function NetworkTab() {
  const { t, lang } = useI18n();
  const announce = useAnnounce();
  const begin = useTabWork();
  const mac = useMacState();
  const changed = useChanged();
  const [snapshot, setSnapshot] = useState<NetworkSnapshot | null>(null);
  // The restore point is read again each time the tab is shown.
  const loadSnapshot = () => {
    const done = begin();
    callCommand('load_snapshot')
      .then(
        (saved) => saved && setSnapshot(saved),
        () => undefined,
      )
      .finally(done);
  };
  // What the last repair changed is read on opening, before the check.
  const undo = useUndo(tab);
  // The check that follows a repair, logged apart from a check on demand.
  const recheck = { action: ACTION.recheck, describe: recheckDetail };
  const undoRecheck = { ...recheck, action: ACTION.undoRecheck };
  const diagnosing = useCheck(
    'network',
    { tab, action: ACTION.checkNetwork, describe: diagnoseDetail },
    { whenShown: true, onShown: loadSnapshot },
  );
  const question = useRepairQuestion<RestoreArgs, 'plan_restore'>('plan_restore', tab, ACTION.plan);
  const { asking, plan } = question;
  const restoring = useLoggedCommand('restore_network', {
    tab,
    action: ACTION.restoreNetwork,
    describe: (steps) => restoreDetail(steps, t),
    outcome: restoreOutcome,
  });
  const saving = useLoggedCommand('save_snapshot', {
    tab,
    action: ACTION.saveSnapshot,
    describe: () => SNAPSHOT_TAKEN,
  });
  // Only when the user asks: the window sends nothing of its own to the
  // internet unprompted.
  const checkingInternet = useCheck('internet', {
    tab,
    action: ACTION.checkInternet,
    describe: (check) => internetDetail(check, t),
  });
  // A check from before a repair no longer tells anything.
  const internet = checkingInternet.outOfDate ? null : checkingInternet.value;
  // A repair went through since the last internet check: the next one
  // answers it, and the repair's result offers it.
  const { repaired } = mac;
  const comparing = useLoggedCommand('diff_snapshot', {
    tab,
    action: ACTION.compare,
    describe: (d: SnapshotDiff) => diffDetail(d.matches_snapshot),
  });
  const [daemon, setDaemon] = useState('');
  const [diff, setDiff] = useState<SnapshotDiff | null>(null);
  const [replacing, setReplacing] = useState(false);
  const [savingBroken, setSavingBroken] = useState(false);
  const state = diagnosing.value;
  // A repair since this state was taken: it stays in view, dimmed, without
  // what the window itself has ended or disconnected since, and nothing is
  // offered, judged or reported from it until the new check is in.
  const stale = diagnosing.outOfDate;
  const since = doneSince(mac, mac.readings.network);
  // A restore that ran nothing because the Mac changed has no steps to show.
  // Nor does one that has been undone since.
  const steps = restoring.value && !planChanged(restoring.value) && !repairUndone(mac) ? restoring.value : null;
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

  const work = useWorkFocus(doing);
  // The button that asked for the plan: focus returns there when it is done.
  const asker = useRef<HTMLElement | null>(null);
  const check = () => void diagnosing.run();
  const checkInternet = () => checkingInternet.run();

  // Nothing is restored before the user has seen the plan and said yes.
  const ask = async (toRestorePoint: boolean, button: HTMLElement | null) => {
    asker.current = button;
    const name = daemon.trim();
    const args = { daemonProcessName: name || null, toRestorePoint };
    await question.ask(args, args, toRestorePoint ? ACTION.planPoint : undefined);
  };

  const restore = (args: RestoreArgs) => {
    const confirmed = question.confirm();
    if (!confirmed) return;
    work.started(asker.current);
    undo.forget();
    // No re-check after a failed restore.
    void restoring.run(
      { ...args, ...confirmed },
      {
        action: restoreName(args),
        followUp: async (answer) => {
          announce(outcomeText(t('restoreNetworkBtn'), restoreOutcome(answer), t));
          // Nothing ran: the new plan is asked about while the tab is free.
          if (planChanged(answer)) {
            void question.changedSince(args, args);
            return;
          }
          changed({ kind: 'restore', steps: answer });
          await Promise.all([diagnosing.run(recheck), undo.loading.run()]);
        },
      },
    );
  };

  const afterUndo = () => Promise.all([diagnosing.run(undoRecheck), undo.loading.run()]);

  // A point taken while the last check shows leftovers would bring them
  // back: the user is asked first.
  const broken = state !== null && !stale && networkStatus(state) === 'problems';
  const askSave = () => {
    if (broken) setSavingBroken(true);
    else if (snapshot) setReplacing(true);
    else void save();
  };
  const save = async () => {
    setReplacing(false);
    setSavingBroken(false);
    const taken = await saving.run();
    if (taken === undefined) return;
    setSnapshot(taken);
    setDiff(null);
  };

  const compare = async () => {
    const found = await comparing.run();
    if (found !== undefined) setDiff(found);
  };

  // A step that went well with a word to say: a tunnel left alone, a route
  // that was already gone.
  const stepNote = (s: RestoreStep) => (noteworthy(s) ? stepDetail(s, t) : null);

  // "4242 /usr/local/bin/tun2socks": the program by its name, the path on
  // pointing or focus. The back end ends the pid only while it still runs
  // that path. A line it could not read stays as printed.
  const processLine = (item: string, process: ProcessRecord | null) => {
    return (
      <>
        {process ? (
          <ProgramCell program={processName(process)} command={process.path} />
        ) : (
          <span className="cut">{item}</span>
        )}
        {process && !stale && (
          <FixButton
            fixId="kill_pid"
            arg={process.pid}
            program={process.path}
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

  const processes = state
    ? processLines(state.vpn_processes, state.processes).filter(({ record }) => !record || !since.ended.has(record.pid))
    : [];
  const processRecords = new Map(processes.map(({ line, record }) => [line, record]));
  const connected = state
    ? connectedServices(state).filter(
        (line) => !state.connections.some((c) => since.disconnected.has(c.id) && line.includes(c.id)),
      )
    : [];

  const takenAt = snapshot ? formatWhen(snapshot.taken_at, lang) : '';
  // Taken while a VPN's leftovers were there: going back brings them back.
  const pointBroken =
    snapshot !== null && (snapshot.state.suspicious_routes.length > 0 || snapshot.state.proxies.length > 0);

  const next = networkNextStep({
    state: stale ? null : state,
    internet,
    afterRepair: mac.internetAfterRepair,
    repairUnchecked: repaired,
  });
  const inBanner = next?.button ?? null;
  const restoreButton = (className: string) => (
    <button type="button" className={className} disabled={working} onClick={(e) => void ask(false, e.currentTarget)}>
      {busy === 'restore' ? t('restoringNetwork') : t('restoreNetworkBtn')}
    </button>
  );
  const internetButton = <InternetButton busy={checkingInternet.checking} onClick={() => void checkInternet()} />;
  const savedSettings = snapshot?.settings;
  const proxyPassword = savedSettings !== undefined && proxyNeedsPassword(savedSettings);

  return (
    <div className="stack network-tab">
      {steps && restoreCancelled(steps) && (
        <CancelledBanner done={doneWithoutPassword(steps, t)} button="restoreNetworkBtn" />
      )}
      <InternetLine check={internet} busy={checkingInternet.checking} afterRepair={mac.internetAfterRepair} />
      {next && (
        <NextStep text={t(next.key)} done={next.done} lead={work.fallback}>
          {inBanner === 'signIn' && <FixButton fixId="open_check_page" label={t('openSignInPage')} tabName={tab} />}
          {inBanner === 'restore' && restoreButton('primary')}
          {inBanner === 'internet' && internetButton}
        </NextStep>
      )}
      {state && !stale && (
        <StaleResult refreshing={doing !== null}>
          <VerdictBox verdicts={networkVerdicts(state, t, internet)} />
          <IncompleteNotice tools={state.incomplete} />
        </StaleResult>
      )}
      <div className="row">
        <button type="button" className="primary" disabled={busy !== null} onClick={check}>
          {busy === 'diagnose' ? t('checkingNetwork') : t('checkNetworkBtn')}
        </button>
        {inBanner !== 'restore' && restoreButton('secondary')}
        {inBanner !== 'internet' && internetButton}
        <input
          type="text"
          className="grow"
          value={daemon}
          placeholder={t('daemonPlaceholder')}
          aria-label={t('daemonPlaceholder')}
          onChange={(e) => setDaemon(e.target.value)}
        />
      </div>
      <ProgressLine doing={doing} line={work.line} />
      {question.keepsChanging && <PlanKeepsChanging />}
      <UndoCard undo={undo} disabled={working} refresh={afterUndo} started={work.started} />
      {state && (
        <StaleResult refreshing={doing !== null} outOfDate={stale}>
          {!stale && <NetworkAppsCard state={state} />}
          <div className="grid-2">
            <ListCard title={t('dnsServers')} items={state.dns_servers} hint={t('dnsHint')} />
            <ListCard title={t('activeUtun')} explain={t('netExplainUtun')} items={state.utun_interfaces} />
            <FindingsCard
              title={t('suspiciousRoutes')}
              explain={t('netExplainRoutes')}
              items={routeLines(state.suspicious_routes, state.routes)}
              render={(route) => <span className="cut">{routeText(route, t)}</span>}
              raw={[{ command: 'netstat -rn', text: state.suspicious_routes.join('\n') }]}
            />
            <FindingsCard
              title={t('proxiesLabel')}
              explain={t('netExplainProxy')}
              items={proxyLines(state.proxies, state.proxy_settings)}
              render={(proxy) => <span className="cut">{proxyText(proxy, t)}</span>}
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
              items={processes.map(({ line }) => line)}
              renderItem={(item) => processLine(item, processRecords.get(item) ?? null)}
            />
            {connected.length > 0 && (
              <ListCard
                title={t('connectedServices')}
                items={connected.map((line) => serviceLineText(line, state.connections, t))}
              />
            )}
            <SystemExtensionsCard lines={state.system_extensions} extensions={state.extensions} />
            <ResolverFilesCard files={state.resolver_files ?? []} />
          </div>
          <ReportActions
            section="Сеть — Проверка"
            text={networkReport(state, internet)}
            tabName={tab}
            outOfDate={stale}
          />
        </StaleResult>
      )}
      <section className="card snapshot">
        <h3 className="caption">{t('snapshotTitle')}</h3>
        <div className="row">
          <button type="button" className="secondary" onClick={askSave}>
            {t('snapshotSaveBtn')}
          </button>
          <button type="button" className="secondary" disabled={!snapshot} onClick={() => void compare()}>
            {t('snapshotCompareBtn')}
          </button>
        </div>
        <p className="hint">{snapshot ? `${t('snapshotTakenAt')} ${takenAt}` : t('snapshotNone')}</p>
        {pointBroken && <p className="warn-text">{t('snapshotBrokenNote')}</p>}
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
              <button
                type="button"
                className="primary"
                disabled={working}
                onClick={(e) => void ask(true, e.currentTarget)}
              >
                {t('snapshotRestoreBtn')}
              </button>
            </div>
          </div>
        )}
      </section>
      {steps && (
        <section className="card restore-progress">
          <h3 className="caption">{t('restoreProgress')}</h3>
          <StepsList steps={steps} note={stepNote} />
          <ReportActions section="Сеть — Восстановление" text={restoreReport(steps)} tabName={tab} />
        </section>
      )}
      {asking && (
        <RepairDialog
          question={question}
          title={t(asking.toRestorePoint ? 'planRestorePointTitle' : 'planRestoreTitle')}
          confirmLabel={t('planRestoreConfirm')}
          onConfirm={() => restore(asking)}
          onCancel={() => question.cancel(restoreName(asking))}
        >
          {question.changed && <PlanChanged />}
          <PlanView
            plan={plan === null || plan === 'failed' ? plan : restorePlanText(plan, t, asking.daemonProcessName)}
            intro={t('planIntro')}
          />
          {asking.toRestorePoint && proxyPassword && <p className="hint">{t('snapshotProxyPassword')}</p>}
        </RepairDialog>
      )}
      {savingBroken && (
        <InWindowDialog
          title={t('snapshotBrokenTitle')}
          confirmLabel={t('snapshotBrokenSave')}
          onConfirm={() => void save()}
          onCancel={() => setSavingBroken(false)}
        >
          <p>{t('snapshotBrokenText')}</p>
          {snapshot && <p>{fillIn(t('snapshotReplaceText'), { when: takenAt })}</p>}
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
