import { useEffect, useRef, useState } from 'react';
import { callCommand } from '../bridge/call-command';
import { confirmDialog } from '../bridge/native';
import { useLog } from '../log/log-provider';
import { useI18n } from '../i18n';
import { errorText } from '../lib/error-text';
import { fixAction } from '../lib/fix-action';

type FixState = 'idle' | 'busy' | 'done' | 'failed';

export type FixButtonProps = {
  fixId: string;
  arg?: string;
  label: string;
  confirmMessage?: string;
  tabName: string;
  onDone?: () => void;
  danger?: boolean;
};

// One targeted repair: asks first when told to, then applies the fix and
// shows how it went for 2.5 seconds.
export function FixButton({ fixId, arg, label, confirmMessage, tabName, onDone, danger }: FixButtonProps) {
  const { t } = useI18n();
  const { addLog } = useLog();
  const [state, setState] = useState<FixState>('idle');
  const timer = useRef<number | undefined>(undefined);
  useEffect(() => () => window.clearTimeout(timer.current), []);

  const settle = (next: FixState) => {
    setState(next);
    window.clearTimeout(timer.current);
    timer.current = window.setTimeout(() => setState('idle'), 2500);
  };

  const click = async () => {
    if (confirmMessage && !(await confirmDialog(confirmMessage, { title: 'Korvel VPN Medic', kind: 'warning' }))) {
      return;
    }
    setState('busy');
    try {
      const result = await callCommand('apply_fix', { fixId, arg: arg ?? null });
      addLog({
        tab: tabName,
        action: fixAction(fixId, arg),
        ok: result.ok,
        detail: result.detail || (result.ok ? 'ok' : 'failed'),
      });
      settle(result.ok ? 'done' : 'failed');
      if (result.ok && onDone) onDone();
    } catch (reason) {
      addLog({ tab: tabName, action: fixAction(fixId), ok: false, detail: errorText(reason) });
      settle('failed');
    }
  };

  const text = { idle: label, busy: t('fixApplying'), done: t('fixDone'), failed: t('fixFailed') }[state];
  return (
    <button
      type="button"
      className={`fix ${danger ? 'danger' : 'primary'} fix-${state}`}
      disabled={state === 'busy'}
      onClick={click}
    >
      {text}
    </button>
  );
}
