import { useI18n } from '../i18n';
import { copyWithFallback } from '../lib/copy';
import { reportWithPromo } from '../lib/report-text';
import { useTimedStatus } from '../lib/use-timed-status';
import { useLoggedCommand } from '../log/use-logged-command';

const savedPath = (path: string) => path;

// The copy-and-save row under a report.
export function ReportActions({ section, text, tabName }: { section: string; text: string; tabName: string }) {
  const { t } = useI18n();
  const [status, show] = useTimedStatus();
  const saving = useLoggedCommand('save_report', { tab: tabName, action: 'Сохранить в отчёт', describe: savedPath });
  const report = reportWithPromo(text, t('reportPromo'));

  const copy = async () => {
    show((await copyWithFallback(report)) ? t('copied') : t('copyFailed'), 2000);
  };
  const save = async () => {
    const path = await saving.run({ section, content: report });
    show(path === undefined ? t('saveFailed') : t('savedToPrefix') + path, 5000);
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
