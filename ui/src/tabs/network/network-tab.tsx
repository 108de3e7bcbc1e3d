import { useCallback, useEffect, useState } from 'react';
import { callCommand } from '../../bridge/call-command';
import type { NetworkSnapshot, NetworkState, RestoreStep, SnapshotDiff } from '../../bridge/records';
import { loggedCall } from '../../log/logged-call';
import { useLog } from '../../log/log-provider';
import { useI18n } from '../../i18n';
import { FixButton } from '../../widgets/fix-button';
import { ListCard } from '../../widgets/list-card';
import { ReportActions } from '../../widgets/report-actions';
import { VerdictBox } from '../../widgets/verdict-box';
import {
  diagnoseDetail,
  diffLines,
  networkReport,
  networkVerdicts,
  processId,
  restoreDetail,
  restoreReport,
} from './network-report';

const TAB = 'Сеть';

export function NetworkTab() {
  const { t } = useI18n();
  const { addLog } = useLog();
  const [state, setState] = useState<NetworkState | null>(null);
  const [steps, setSteps] = useState<RestoreStep[] | null>(null);
  const [daemon, setDaemon] = useState('');
  const [busy, setBusy] = useState<'diagnose' | 'restore' | null>(null);
  const [snapshot, setSnapshot] = useState<NetworkSnapshot | null>(null);
  const [diff, setDiff] = useState<SnapshotDiff | null>(null);

  const check = useCallback(async () => {
    setBusy('diagnose');
    try {
      setState(await loggedCall(addLog, TAB, 'Проверить сеть', () => callCommand('diagnose_network'), diagnoseDetail));
    } catch {
      // Logged; the last state stays.
    } finally {
      setBusy(null);
    }
  }, [addLog]);

  useEffect(() => {
    void check();
    callCommand('load_snapshot').then(
      (saved) => saved && setSnapshot(saved),
      () => undefined,
    );
  }, [check]);

  const restore = async () => {
    setBusy('restore');
    const name = daemon.trim();
    try {
      const result = await loggedCall(
        addLog,
        TAB,
        name ? `Восстановить сеть (демон: ${name})` : 'Восстановить сеть',
        () => callCommand('restore_network', { daemonProcessName: name || null }),
        restoreDetail,
      );
      setSteps(result);
      try {
        setState(
          await loggedCall(addLog, TAB, 'Повторная проверка после восстановления', () => callCommand('diagnose_network'),
            (s) => `здорова: ${s.healthy ? 'да' : 'нет'}`),
        );
      } catch {
        // Logged; the old state stays in view.
      }
    } catch {
      // Logged; no re-check after a failed restore.
    } finally {
      setBusy(null);
    }
  };

  const save = async () => {
    try {
      setSnapshot(await loggedCall(addLog, TAB, 'Снять точку восстановления', () => callCommand('save_snapshot'), () => 'снята'));
      setDiff(null);
    } catch {
      // Logged.
    }
  };

  const compare = async () => {
    try {
      setDiff(
        await loggedCall(addLog, TAB, 'Сравнить с точкой восстановления', () => callCommand('diff_snapshot'),
          (d) => (d.matches_snapshot ? 'совпадает' : 'есть отличия')),
      );
    } catch {
      // Logged.
    }
  };

  const processLine = (item: string) => {
    const pid = processId(item);
    return (
      <>
        <span className="cut">{item}</span>
        {pid && (
          <FixButton fixId="kill_pid" arg={pid} label={t('fixKillProcess')} confirmMessage={t('fixConfirmKill')}
            tabName={TAB} onDone={() => void check()} danger />
        )}
      </>
    );
  };

  return (
    <div className="stack network-tab">
      {state && <VerdictBox verdicts={networkVerdicts(state, t)} />}
      <div className="row">
        <button type="button" className="primary" disabled={busy !== null} onClick={() => void check()}>
          {busy === 'diagnose' ? t('checkingNetwork') : t('checkNetworkBtn')}
        </button>
        <button type="button" className="primary" disabled={busy !== null} onClick={() => void restore()}>
          {busy === 'restore' ? t('restoringNetwork') : t('restoreNetworkBtn')}
        </button>
        <input type="text" className="grow" value={daemon} placeholder={t('daemonPlaceholder')}
          aria-label={t('daemonPlaceholder')} onChange={(e) => setDaemon(e.target.value)} />
      </div>
      {state && (
        <>
          <div className="grid-2">
            <ListCard title={t('dnsServers')} items={state.dns_servers} hint={t('dnsHint')} />
            <ListCard title={t('activeUtun')} items={state.utun_interfaces} />
            <ListCard title={t('suspiciousRoutes')} items={state.suspicious_routes} />
            <ListCard title={t('proxiesLabel')} items={state.proxies} />
            <ListCard title={t('pfAnchors')} items={state.pf_anchors} />
            <ListCard title={t('vpnLikeProcesses')} items={state.vpn_processes} renderItem={processLine} />
            <ListCard title={t('systemExtensions')} items={state.system_extensions} />
          </div>
          <ReportActions section="Сеть — Проверка" text={networkReport(state)} tabName={TAB} />
        </>
      )}
      <section className="card snapshot">
        <h3 className="caption">{t('snapshotTitle')}</h3>
        <div className="row">
          <button type="button" className="secondary" onClick={() => void save()}>{t('snapshotSaveBtn')}</button>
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
                <div key={line} className="mono">{line}</div>
              ))}
            </div>
          ))}
      </section>
      {steps && (
        <section className="card restore-progress">
          <h3 className="caption">{t('restoreProgress')}</h3>
          <ul className="steps">
            {steps.map((s, i) => (
              <li key={i}>
                <span className={s.ok ? 'badge badge-ok' : 'badge badge-bad'}>{s.ok ? 'OK' : 'ERR'}</span> {s.label}
                {!s.ok && <span className="step-detail"> — {s.detail}</span>}
              </li>
            ))}
          </ul>
          <ReportActions section="Сеть — Восстановление" text={restoreReport(steps)} tabName={TAB} />
        </section>
      )}
    </div>
  );
}
