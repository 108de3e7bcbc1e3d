import { useRef, useState } from 'react';
import type { VpnScan, VpnTrace } from '../../bridge/records';
import { useI18n } from '../../i18n';
import { fillIn } from '../../lib/fill-in';
import { internetDetail } from '../../lib/internet-text';
import { outcomeText } from '../../lib/outcome-text';
import { restorePlanText } from '../../lib/restore-plan';
import { vpnStatus } from '../../findings/vpn-profiles';
import { VpnAppsCard } from '../../findings/vpn-apps-card';
import { ACTION, scanDetail, TAB } from '../../log/log-words';
import { useLoggedCommand } from '../../log/use-logged-command';
import { doneSince, repairUndone } from '../../state/mac-state';
import { useSelectTab } from '../../lib/tab-scope';
import { useChanged, useMacState } from '../../state/provider';
import { useCheck } from '../../state/use-check';
import { CancelledBanner } from '../../widgets/cancelled-banner';
import { FixButton } from '../../widgets/fix-button';
import { IncompleteNotice } from '../../widgets/incomplete-notice';
import { useAnnounce } from '../../widgets/announcer';
import { InternetButton, InternetLine } from '../../widgets/internet-line';
import { PlanChanged, PlanKeepsChanging, PlanView } from '../../widgets/plan-view';
import { NextStep } from '../../widgets/next-step';
import { RepairDialog } from '../../widgets/repair-dialog';
import { ProgressLine, StaleResult, useWorkFocus } from '../../widgets/refreshing';
import { ReportActions } from '../../widgets/report-actions';
import { UndoCard, useUndo } from '../../widgets/undo-card';
import { useRepairQuestion } from '../../widgets/use-repair-question';
import {
  CATEGORIES,
  EXTENSION_SETTINGS,
  pidProgram,
  stopDetail,
  stopAllArgs,
  stopChanged,
  stopDoneWithoutPassword,
  stopOutcome,
  stopPlanLines,
  stopSummary,
  traceDetail,
  vpnNextStep,
  traceLabel,
  vpnReport,
} from './vpn-report';

const tab = TAB.vpn;

// A connection whose record says it is up or coming up; without a record
// nothing says so.
const live = (trace: VpnTrace) => {
  const status = trace.connection ? vpnStatus(trace.connection.status) : 'other';
  return status === 'connected' || status === 'connecting';
};

export function VpnTab() {
  const { t, lang } = useI18n();
  const mac = useMacState();
  const changed = useChanged();
  // What the last repair changed is read on opening, before the check.
  const undo = useUndo(tab);
  const scanning = useCheck('vpn', { tab, action: ACTION.scanVpn, describe: scanDetail }, { whenShown: true });
  const question = useRepairQuestion<VpnScan, 'plan_stop_all'>('plan_stop_all', tab, ACTION.stopPlan);
  const { asking, plan } = question;
  const stopping = useLoggedCommand('stop_all_vpn_and_restore', {
    tab,
    action: ACTION.stopAll,
    describe: (result) => stopDetail(result, t),
    outcome: stopOutcome,
  });
  // Only when the user presses the button a stop-all's result offers, never
  // on the window's own account.
  const checkingInternet = useCheck('internet', {
    tab,
    action: ACTION.checkInternet,
    describe: (check) => internetDetail(check, t),
  });
  // A check from before a repair no longer tells anything.
  const internet = checkingInternet.outOfDate ? null : checkingInternet.value;
  const announce = useAnnounce();
  const [disabledOnly, setDisabledOnly] = useState<string[]>([]);
  const [reconnect, setReconnect] = useState(false);
  const scan = scanning.value;
  // A repair since this scan was made: its traces stay in view, dimmed,
  // without the programs the window has ended since, and nothing is offered,
  // judged or reported from them until the new scan is in.
  const stale = scanning.outOfDate;
  const { ended } = doneSince(mac, mac.readings.vpn);
  // A stop-all that ran nothing because the Mac changed has nothing to show.
  // Nor does one that has been undone since.
  const stopped = stopping.value && !stopChanged(stopping.value) && !repairUndone(mac) ? stopping.value : null;
  // The last stop-all met a cancelled password window: what needs root is
  // still to do, so the button stays even once nothing shows as active.
  const cancelled = stopped?.stop.cancelled === true;
  const busy = stopping.busy ? 'stop' : scanning.busy ? 'scan' : null;
  const doing =
    busy === 'stop' ? t('vpnStopping') : undo.busy ? t('undoing') : busy === 'scan' ? t('vpnScanning') : null;

  const work = useWorkFocus(doing);
  const asker = useRef<HTMLElement | null>(null);
  const selectTab = useSelectTab();
  const [why, setWhy] = useState(false);
  const rescan = () => void scanning.run();
  // A start-up item the window turned off stays off: no check says otherwise.
  const turnedOff = (trace: VpnTrace) =>
    (trace.category === 'daemon' || trace.category === 'agent') &&
    trace.path !== null &&
    mac.turnedOff.includes(trace.path);

  // Nothing is stopped before the user has seen what will be and said yes.
  const ask = async (button: HTMLElement | null) => {
    asker.current = button;
    if (!scan) return;
    await question.ask(scan, stopAllArgs(scan));
  };

  const stopAll = async (asked: VpnScan) => {
    const confirmed = question.confirm();
    if (!confirmed) return;
    work.started(asker.current);
    undo.forget();
    const answer = await stopping.run({ ...stopAllArgs(asked), ...confirmed });
    // After a failed stop everything stays as it was.
    if (answer === undefined) {
      announce(outcomeText(t('vpnStopAll'), 'failed', t));
      return;
    }
    // Nothing ran: what there is to stop now is looked for again and asked about.
    if (stopChanged(answer)) {
      announce(outcomeText(t('vpnStopAll'), 'not_run', t));
      const now = (await scanning.run()) ?? asked;
      await question.changedSince(now, stopAllArgs(now));
      return;
    }
    announce([outcomeText(t('vpnStopAll'), stopOutcome(answer), t), ...stopSummary(answer, t)].join('. '));
    changed({ kind: 'stop_all', args: stopAllArgs(asked), result: answer });
    setDisabledOnly(answer.stop.disabled_only);
    const [after] = await Promise.all([scanning.run(), undo.loading.run()]);
    // What needed the password did not run, so a VPN still up did not come back.
    setReconnect(!answer.stop.cancelled && after !== undefined && after.any_active);
  };

  const checkInternet = () => void checkingInternet.run();
  const afterUndo = () => Promise.all([scanning.run(), undo.loading.run()]);
  const actions = (trace: VpnTrace) => {
    if (stale) return [];
    const buttons = [];
    if (trace.pid) {
      buttons.push(
        <FixButton
          key="kill"
          fixId="kill_pid"
          arg={trace.pid}
          program={pidProgram(trace)}
          label={t('fixKillProcess')}
          confirmMessage={t('fixConfirmKill')}
          tabName={tab}
          onDone={rescan}
          danger
        />,
      );
    }
    if ((trace.category === 'daemon' || trace.category === 'agent') && trace.path) {
      buttons.push(
        <FixButton key="reveal" fixId="reveal" arg={trace.path} label={t('vpnRevealFinder')} tabName={tab} />,
      );
      if (!turnedOff(trace)) {
        buttons.push(
          <FixButton
            key="disable"
            fixId="disable_agent"
            arg={trace.path}
            label={t('fixDisableAgent')}
            confirmMessage={t('fixConfirmDisable')}
            tabName={tab}
            onDone={rescan}
            danger
          />,
        );
      }
    }
    if (trace.category === 'app' && trace.path) {
      buttons.push(
        <FixButton key="reveal" fixId="reveal" arg={trace.path} label={t('vpnRevealFinder')} tabName={tab} />,
      );
    }
    if (trace.category === 'extension') {
      buttons.push(
        <FixButton
          key="settings"
          fixId="open_settings"
          arg={EXTENSION_SETTINGS}
          label={t('vpnOpenExtSettings')}
          tabName={tab}
        />,
      );
    }
    // Only a connection its record shows as up has anything to disconnect.
    if (trace.category === 'service' && trace.path && live(trace)) {
      buttons.push(
        <FixButton
          key="disconnect"
          fixId="disconnect_vpn"
          arg={trace.path}
          label={t('vpnDisconnectService')}
          confirmMessage={t('fixConfirmDisconnectService')}
          tabName={tab}
          onDone={rescan}
          danger
        />,
      );
    }
    return buttons;
  };

  // The app's own window, for its own way to turn off; nothing while the
  // result is out of date.
  const openApp = (app: string, label: string) =>
    stale ? null : <FixButton fixId="open_vpn_app" arg={app} label={label} tabName={tab} />;

  const traces = (scan?.traces ?? []).filter((trace) => !trace.pid || !ended.has(trace.pid));
  const next = vpnNextStep({
    scan: stale ? null : scan,
    internet,
    cancelled,
    stoppedUnchecked: stopped !== null && !cancelled && internet === null,
  });
  const inBanner = next?.button ?? null;
  const stopButton = (
    <button
      type="button"
      className="danger"
      disabled={busy !== null || undo.busy}
      onClick={(e) => void ask(e.currentTarget)}
    >
      {busy === 'stop' ? t('vpnStopping') : t('vpnStopAll')}
    </button>
  );
  return (
    <div className="stack vpn-tab">
      {stopped && cancelled && <CancelledBanner done={stopDoneWithoutPassword(stopped, t)} button="vpnStopAll" />}
      <InternetLine check={internet} busy={checkingInternet.checking} afterRepair={mac.internetAfterRepair} />
      {next && (
        <NextStep text={t(next.key)} done={next.done} lead={work.fallback}>
          {inBanner === 'stopAll' && stopButton}
          {inBanner === 'internet' && <InternetButton busy={checkingInternet.checking} onClick={checkInternet} />}
          {inBanner === 'networkTab' && (
            <button type="button" className="primary" onClick={() => selectTab('network')}>
              {t('openNetworkTab')}
            </button>
          )}
        </NextStep>
      )}
      {stopped && !cancelled && (
        <section className="card stop-summary" role="status">
          <h3 className="caption">{t('stopSummaryTitle')}</h3>
          <ul>
            {stopSummary(stopped, t).map((line) => (
              <li key={line}>{line}</li>
            ))}
          </ul>
        </section>
      )}
      <ProgressLine doing={doing} line={work.line} />
      {question.keepsChanging && <PlanKeepsChanging />}
      {scan && !stale && (
        <div className={`banner ${scan.any_active ? 'banner-warn' : 'banner-ok'}`} role="status">
          {traces.length === 0 ? (
            t('vpnNoneFound')
          ) : (
            <>
              <span aria-hidden="true">{scan.any_active ? '🟡' : '🟢'}</span>{' '}
              {t(scan.any_active ? 'vpnActiveWarn' : 'vpnIdle')}
            </>
          )}
        </div>
      )}
      {!stale && <IncompleteNotice tools={scan?.incomplete} />}
      {disabledOnly.length > 0 && (
        <div className="banner banner-warn">
          <span aria-hidden="true">⚠️</span>{' '}
          {fillIn(t('nameState'), { name: disabledOnly.join(t('listSeparator')), state: t('vpnDisabledStillRunning') })}
        </div>
      )}
      {reconnect && (
        <div className="banner banner-warn reconnect-banner">
          <p>
            <span aria-hidden="true">⚠️</span> {t('vpnReconnectLead')}{' '}
            <button type="button" className="link-button" aria-expanded={why} onClick={() => setWhy(!why)}>
              {t('whyButton')}
            </button>
          </p>
          {why && <p>{t('vpnReconnectWarning')}</p>}
          <FixButton fixId="open_settings" arg={EXTENSION_SETTINGS} label={t('vpnOpenExtSettings')} tabName={tab} />
        </div>
      )}
      <div className="row">
        <button type="button" className="primary" disabled={busy !== null} onClick={rescan}>
          {busy === 'scan' ? t('vpnScanning') : t('vpnScanBtn')}
        </button>
        {((scan?.any_active && !stale) || cancelled) && inBanner !== 'stopAll' && stopButton}
      </div>
      <UndoCard undo={undo} disabled={busy !== null} refresh={afterUndo} started={work.started} />
      {/* Apps in each other's way matter even when they left nothing to list. */}
      {traces.length === 0 && scan && !stale && (scan.conflicts?.length ?? 0) > 0 && (
        <VpnAppsCard scan={scan} open={openApp} />
      )}
      {traces.length > 0 && (
        <StaleResult refreshing={doing !== null} outOfDate={stale}>
          {scan && <VpnAppsCard scan={scan} open={openApp} />}
          {/* Above the traces: its "buttons below" are theirs. */}
          <p className="hint">{t('vpnCleanupNote')}</p>
          {CATEGORIES.map(({ category, heading }) => {
            const items = traces.filter((trace) => trace.category === category);
            if (items.length === 0) return null;
            return (
              <section key={category} className="card trace-panel">
                <h3 className="caption">{fillIn(t('titleCount'), { title: t(heading), count: items.length })}</h3>
                <ul className="traces">
                  {items.map((trace, i) => (
                    <li key={i}>
                      <span className="cut">
                        {traceLabel(trace, t)}
                        {traceDetail(trace) && <span className="trace-detail"> — {traceDetail(trace)}</span>}
                      </span>
                      {turnedOff(trace) && <span className="badge badge-unknown">{t('itemTurnedOff')}</span>}
                      {actions(trace)}
                    </li>
                  ))}
                </ul>
                {category === 'extension' && <p className="hint">{t('vpnExtHint')}</p>}
                {category === 'app' && <p className="hint">{t('vpnAppHint')}</p>}
              </section>
            );
          })}
          <ReportActions
            section="VPN"
            text={vpnReport(traces, t, scan ? { scan, lang } : undefined)}
            tabName={tab}
            outOfDate={stale}
          />
        </StaleResult>
      )}
      {asking && (
        <RepairDialog
          question={question}
          title={t('planStopTitle')}
          confirmLabel={t('planStopConfirm')}
          onConfirm={() => void stopAll(asking)}
          onCancel={() => question.cancel(ACTION.stopAll)}
          danger
        >
          {question.changed && <PlanChanged />}
          <p>{t('vpnConfirmStopAll')}</p>
          <ul className="plan-lines">
            {stopPlanLines(asking, t, plan === null || plan === 'failed' ? [] : plan.steps).map((line) => (
              <li key={line}>{line}</li>
            ))}
          </ul>
          <PlanView
            plan={plan === null || plan === 'failed' ? plan : restorePlanText(plan, t)}
            intro={t('planStopThenRestore')}
          />
        </RepairDialog>
      )}
    </div>
  );
}
