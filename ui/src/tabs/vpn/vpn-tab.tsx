import { useCallback, useEffect, useState } from 'react';
import { callCommand } from '../../bridge/call-command';
import { confirmDialog } from '../../bridge/native';
import type { VpnScan, VpnTrace } from '../../bridge/records';
import { loggedCall } from '../../log/logged-call';
import { useLog } from '../../log/log-provider';
import { useI18n } from '../../i18n';
import { FixButton } from '../../widgets/fix-button';
import { ReportActions } from '../../widgets/report-actions';
import { CATEGORIES, EXTENSION_SETTINGS, scanDetail, stopAllArgs, vpnReport } from './vpn-report';

const TAB = 'VPN';

export function VpnTab() {
  const { t } = useI18n();
  const { addLog } = useLog();
  const [scan, setScan] = useState<VpnScan | null>(null);
  const [busy, setBusy] = useState<'scan' | 'stop' | null>(null);
  const [disabledOnly, setDisabledOnly] = useState<string[]>([]);
  const [reconnect, setReconnect] = useState(false);

  // Resolves with the answer, or null when the scan failed.
  const runScan = useCallback(async (): Promise<VpnScan | null> => {
    setBusy('scan');
    try {
      const answer = await loggedCall(addLog, TAB, 'Найти все VPN', () => callCommand('scan_vpn'), scanDetail);
      setScan(answer);
      return answer;
    } catch {
      return null;
    } finally {
      setBusy(null);
    }
  }, [addLog]);

  useEffect(() => {
    void runScan();
  }, [runScan]);

  const stopAll = async () => {
    if (!scan) return;
    if (!(await confirmDialog(t('vpnConfirmStopAll'), { title: 'Korvel VPN Medic', kind: 'warning' }))) return;
    setBusy('stop');
    try {
      const answer = await loggedCall(addLog, TAB, 'Остановить все VPN + восстановить сеть',
        () => callCommand('stop_all_vpn_and_restore', stopAllArgs(scan)), (r) => r.stop.detail);
      setDisabledOnly(answer.stop.disabled_only);
      const after = await runScan();
      setReconnect(after !== null && after.any_active);
    } catch {
      // Logged; everything stays as it was.
    } finally {
      setBusy(null);
    }
  };

  const rescan = () => void runScan();
  const actions = (trace: VpnTrace) => {
    const buttons = [];
    if (trace.pid) {
      buttons.push(<FixButton key="kill" fixId="kill_pid" arg={trace.pid} label={t('fixKillProcess')}
        confirmMessage={t('fixConfirmKill')} tabName={TAB} onDone={rescan} danger />);
    }
    if ((trace.category === 'daemon' || trace.category === 'agent') && trace.path) {
      buttons.push(<FixButton key="reveal" fixId="reveal" arg={trace.path} label={t('vpnRevealFinder')} tabName={TAB} />);
      buttons.push(<FixButton key="disable" fixId="disable_agent" arg={trace.path} label={t('fixDisableAgent')}
        confirmMessage={t('fixConfirmDisable')} tabName={TAB} onDone={rescan} danger />);
    }
    if (trace.category === 'app' && trace.path) {
      buttons.push(<FixButton key="reveal" fixId="reveal" arg={trace.path} label={t('vpnRevealFinder')} tabName={TAB} />);
    }
    if (trace.category === 'extension') {
      buttons.push(<FixButton key="settings" fixId="open_settings" arg={EXTENSION_SETTINGS} label={t('vpnOpenExtSettings')} tabName={TAB} />);
    }
    if (trace.category === 'service' && trace.path) {
      buttons.push(<FixButton key="disconnect" fixId="disconnect_vpn" arg={trace.path} label={t('vpnDisconnectService')}
        confirmMessage={t('fixConfirmDisconnectService')} tabName={TAB} onDone={rescan} danger />);
    }
    return buttons;
  };

  const traces = scan?.traces ?? [];
  return (
    <div className="stack vpn-tab">
      {scan && (
        <div className={`banner ${scan.any_active ? 'banner-warn' : 'banner-ok'}`} role="status">
          {traces.length === 0 ? t('vpnNoneFound') : scan.any_active ? `🟡 ${t('vpnActiveWarn')}` : `🟢 ${t('vpnIdle')}`}
        </div>
      )}
      {disabledOnly.length > 0 && (
        <div className="banner banner-warn">⚠️ {disabledOnly.join(', ')} — {t('vpnDisabledStillRunning')}</div>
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
        {scan?.any_active && (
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
                <h3 className="caption">{t(heading)} ({items.length})</h3>
                <ul className="traces">
                  {items.map((trace, i) => (
                    <li key={i}>
                      <span className="cut" title={trace.detail}>{trace.label}</span>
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
