import { useState } from 'react';
import { confirmDialog } from '../../bridge/native';
import type { StopAllResult, VpnTrace } from '../../bridge/records';
import { useI18n } from '../../i18n';
import { internetDetail } from '../../lib/internet-text';
import { useLoggedCommand } from '../../log/use-logged-command';
import { CancelledBanner } from '../../widgets/cancelled-banner';
import { FixButton } from '../../widgets/fix-button';
import { InternetLine } from '../../widgets/internet-line';
import { ReportActions } from '../../widgets/report-actions';
import {
  CATEGORIES,
  EXTENSION_SETTINGS,
  scanDetail,
  stopAllArgs,
  stopDoneWithoutPassword,
  stopOutcome,
  vpnReport,
} from './vpn-report';

const TAB = 'VPN';

const stopDetail = (result: StopAllResult) => result.stop.detail;

export function VpnTab() {
  const { t } = useI18n();
  const scanning = useLoggedCommand('scan_vpn', {
    tab: TAB,
    action: 'Найти все VPN',
    describe: scanDetail,
    runOnMount: true,
  });
  const stopping = useLoggedCommand('stop_all_vpn_and_restore', {
    tab: TAB,
    action: 'Остановить все VPN + восстановить сеть',
    describe: stopDetail,
    outcome: stopOutcome,
  });
  // Only after a stop: the tab does not check the internet on its own.
  const checkingInternet = useLoggedCommand('check_internet', {
    tab: TAB,
    action: 'Проверка интернета после остановки VPN',
    describe: internetDetail,
  });
  const [disabledOnly, setDisabledOnly] = useState<string[]>([]);
  const [reconnect, setReconnect] = useState(false);
  const scan = scanning.value;
  const stopped = stopping.value;
  // The last stop-all met a cancelled password window: what needs root is
  // still to do, so the button stays even once nothing shows as active.
  const cancelled = stopped?.stop.cancelled === true;
  const busy = stopping.busy ? 'stop' : scanning.busy ? 'scan' : null;

  const stopAll = async () => {
    if (!scan) return;
    if (!(await confirmDialog(t('vpnConfirmStopAll'), { title: 'Korvel VPN Medic', kind: 'warning' }))) return;
    const answer = await stopping.run(stopAllArgs(scan));
    // After a failed stop everything stays as it was.
    if (answer === undefined) return;
    setDisabledOnly(answer.stop.disabled_only);
    const [after] = await Promise.all([scanning.run(), checkingInternet.run()]);
    // What needed the password did not run, so a VPN still up did not come back.
    setReconnect(!answer.stop.cancelled && after !== undefined && after.any_active);
  };

  const rescan = () => void scanning.run();
  const actions = (trace: VpnTrace) => {
    const buttons = [];
    if (trace.pid) {
      buttons.push(
        <FixButton
          key="kill"
          fixId="kill_pid"
          arg={trace.pid}
          label={t('fixKillProcess')}
          confirmMessage={t('fixConfirmKill')}
          tabName={TAB}
          onDone={rescan}
          danger
        />,
      );
    }
    if ((trace.category === 'daemon' || trace.category === 'agent') && trace.path) {
      buttons.push(
        <FixButton key="reveal" fixId="reveal" arg={trace.path} label={t('vpnRevealFinder')} tabName={TAB} />,
      );
      buttons.push(
        <FixButton
          key="disable"
          fixId="disable_agent"
          arg={trace.path}
          label={t('fixDisableAgent')}
          confirmMessage={t('fixConfirmDisable')}
          tabName={TAB}
          onDone={rescan}
          danger
        />,
      );
    }
    if (trace.category === 'app' && trace.path) {
      buttons.push(
        <FixButton key="reveal" fixId="reveal" arg={trace.path} label={t('vpnRevealFinder')} tabName={TAB} />,
      );
    }
    if (trace.category === 'extension') {
      buttons.push(
        <FixButton
          key="settings"
          fixId="open_settings"
          arg={EXTENSION_SETTINGS}
          label={t('vpnOpenExtSettings')}
          tabName={TAB}
        />,
      );
    }
    if (trace.category === 'service' && trace.path) {
      buttons.push(
        <FixButton
          key="disconnect"
          fixId="disconnect_vpn"
          arg={trace.path}
          label={t('vpnDisconnectService')}
          confirmMessage={t('fixConfirmDisconnectService')}
          tabName={TAB}
          onDone={rescan}
          danger
        />,
      );
    }
    return buttons;
  };

  const traces = scan?.traces ?? [];
  return (
    <div className="stack vpn-tab">
      {stopped && cancelled && <CancelledBanner done={stopDoneWithoutPassword(stopped, t)} button="vpnStopAll" />}
      <InternetLine check={checkingInternet.value} busy={checkingInternet.busy} afterRepair={!cancelled} />
      {scan && (
        <div className={`banner ${scan.any_active ? 'banner-warn' : 'banner-ok'}`} role="status">
          {traces.length === 0
            ? t('vpnNoneFound')
            : scan.any_active
              ? `🟡 ${t('vpnActiveWarn')}`
              : `🟢 ${t('vpnIdle')}`}
        </div>
      )}
      {disabledOnly.length > 0 && (
        <div className="banner banner-warn">
          ⚠️ {disabledOnly.join(', ')} — {t('vpnDisabledStillRunning')}
        </div>
      )}
      {reconnect && (
        <div className="banner banner-warn">
          <p>⚠️ {t('vpnReconnectWarning')}</p>
          <FixButton fixId="open_settings" arg={EXTENSION_SETTINGS} label={t('vpnOpenExtSettings')} tabName={TAB} />
        </div>
      )}
      <div className="row">
        <button type="button" className="primary" disabled={busy !== null} onClick={rescan}>
          {busy === 'scan' ? t('vpnScanning') : t('vpnScanBtn')}
        </button>
        {(scan?.any_active || cancelled) && (
          <button type="button" className="danger" disabled={busy !== null} onClick={() => void stopAll()}>
            {busy === 'stop' ? t('vpnStopping') : t('vpnStopAll')}
          </button>
        )}
      </div>
      {traces.length > 0 && (
        <>
          {CATEGORIES.map(({ category, heading }) => {
            const items = traces.filter((trace) => trace.category === category);
            if (items.length === 0) return null;
            return (
              <section key={category} className="card trace-panel">
                <h3 className="caption">
                  {t(heading)} ({items.length})
                </h3>
                <ul className="traces">
                  {items.map((trace, i) => (
                    <li key={i}>
                      <span className="cut" title={trace.detail}>
                        {trace.label}
                      </span>
                      {actions(trace)}
                    </li>
                  ))}
                </ul>
                {category === 'extension' && <p className="hint">{t('vpnExtHint')}</p>}
                {category === 'app' && <p className="hint">{t('vpnAppHint')}</p>}
              </section>
            );
          })}
          <p className="hint">{t('vpnCleanupNote')}</p>
          <ReportActions section="VPN" text={vpnReport(traces, t)} tabName={TAB} />
        </>
      )}
    </div>
  );
}
