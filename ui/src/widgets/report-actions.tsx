import { callCommand } from '../bridge/call-command';
import { useLog } from '../log/log-provider';
import { useI18n } from '../i18n';
import { copyWithFallback } from '../lib/copy';
import { errorText } from '../lib/error-text';
import { reportWithPromo } from '../lib/report-text';
import { useTimedStatus } from '../lib/use-timed-status';

// The copy-and-save row under a report.
export function ReportActions({ section, text, tabName }: { section: string; text: string; tabName: string }) {
  const { t } = useI18n();
  const { addLog } = useLog();
  const [status, show] = useTimedStatus();
  const report = reportWithPromo(text, t('reportPromo'));

  const copy = async () => {
    show((await copyWithFallback(report)) ? t('copied') : t('copyFailed'), 2000);
  };
  const save = async () => {
    try {
      const path = await callCommand('save_report', { section, content: report });
      addLog({ tab: tabName, action: 'Сохранить в отчёт', ok: true, detail: path });
      show(t('savedToPrefix') + path, 5000);
    } catch (reason) {
      addLog({ tab: tabName, action: 'Сохранить в отчёт', ok: false, detail: errorText(reason) });
      show(t('saveFailed'), 5000);
    }
  };

  return (
    <div className="report-actions">
      <button type="button" className="secondary" onClick={copy}>
        {t('copy')}
      </button>
      <button type="button" className="secondary" onClick={save}>
        {t('saveToReport')}
      </button>
      {status && (
        <span className="report-status" role="status" title={status}>
          {status}
        </span>
      )}
    </div>
  );
}
