import type { HealthReport } from '../../bridge/records';
import { diskSpace, formatSize } from '../../findings/disk';
import { fillIn } from '../../lib/fill-in';
import { RawDetails } from '../../findings/raw-details';
import { useI18n } from '../../i18n';
import { diskUsedPercent } from './health-report';

// The start-up disk in words and as a bar that turns yellow at 85% and red
// at 95%, as the verdicts do; df's own text behind "Details".
export function DiskCard({ report }: { report: HealthReport }) {
  const { t, lang } = useI18n();
  const percent = diskUsedPercent(report);
  const space = diskSpace(report);
  const units = { mb: t('unitMb'), gb: t('unitGb'), tb: t('unitTb') };
  const used = percent === null ? null : fillIn(t('diskUsedLine'), { percent });
  return (
    <section className="card disk-card">
      <h3 className="caption">{t('diskUsage')}</h3>
      {used === null ? (
        <p className="hint">{t('diskUnknown')}</p>
      ) : (
        <>
          <p className="disk-used">{used}</p>
          <meter
            className="disk-meter"
            min={0}
            max={100}
            low={85}
            high={95}
            optimum={0}
            value={percent ?? 0}
            aria-label={used}
          />
          {space && (
            <p className="small-text">
              {fillIn(t('diskFreeLine'), {
                free: formatSize(space.freeBytes, units, lang),
                size: formatSize(space.sizeBytes, units, lang),
              })}
            </p>
          )}
        </>
      )}
      <p className="hint">{t('diskExplain')}</p>
      <RawDetails sources={[{ command: 'df -h /', text: report.disk_free }]} />
    </section>
  );
}
