import { useI18n } from '../../i18n';
import { useLoggedCommand } from '../../log/use-logged-command';
import { FixButton } from '../../widgets/fix-button';
import { ListCard } from '../../widgets/list-card';
import { ReportActions } from '../../widgets/report-actions';
import { VerdictBox } from '../../widgets/verdict-box';
import {
  firewallOn,
  gatekeeperOn,
  securityDetail,
  securityReport,
  securityVerdicts,
  unsignedCount,
} from './security-report';

const TAB = 'Безопасность';

function SignatureBadge({ signed }: { signed: boolean | null }) {
  const { t } = useI18n();
  if (signed === null) return <span className="badge badge-unknown">{t('signedUnknown')}</span>;
  return signed ? (
    <span className="badge badge-ok">{t('signedYes')}</span>
  ) : (
    <span className="badge badge-warn">{t('signedNo')}</span>
  );
}

export function SecurityTab() {
  const { t } = useI18n();
  const {
    value: report,
    busy,
    run: check,
  } = useLoggedCommand('check_security', {
    tab: TAB,
    action: 'Проверить безопасность',
    describe: securityDetail,
    runOnMount: true,
  });

  const recheck = () => void check();
  const unsigned = report ? unsignedCount(report) : 0;
  return (
    <div className="stack security-tab">
      {report && <VerdictBox verdicts={securityVerdicts(report, t)} />}
      <div className="row">
        <button type="button" className="primary" disabled={busy} onClick={recheck}>
          {busy ? t('checkingSecurity') : t('checkSecurityBtn')}
        </button>
      </div>
      {report && (
        <>
          <div className="row badges">
            <span className={`status-badge ${gatekeeperOn(report.gatekeeper_status) ? 'good' : 'poor'}`}>
              {t('gatekeeperLabel')}: {report.gatekeeper_status || t('unknownStatus')}
            </span>
            {!gatekeeperOn(report.gatekeeper_status) && (
              <FixButton fixId="gatekeeper_on" label={t('fixGatekeeperOn')} tabName={TAB} onDone={recheck} />
            )}
            <span className={`status-badge ${firewallOn(report.firewall_status) ? 'good' : 'poor'}`}>
              {t('firewallLabel')}: {report.firewall_status || t('unknownStatus')}
            </span>
            {!firewallOn(report.firewall_status) && (
              <FixButton fixId="firewall_on" label={t('fixFirewallOn')} tabName={TAB} onDone={recheck} />
            )}
            <span className={`status-badge ${unsigned === 0 ? 'good' : 'poor'}`}>
              {t('unsignedCountLabel')}: {unsigned}
            </span>
            {report.public_ip && (
              <span className="small-text">
                {t('publicIpLabel')}: {report.public_ip}
              </span>
            )}
          </div>
          <section className="card">
            <h3 className="caption">
              {t('persistenceHeader')} — {report.persistence_items.length}
            </h3>
            <ul className="persistence" tabIndex={0}>
              {report.persistence_items.map((item, i) => (
                <li key={i}>
                  <SignatureBadge signed={item.signed} />
                  <span className="dim">[{item.location}]</span>
                  <span className="mono cut" title={item.path}>
                    {item.path}
                  </span>
                  {item.program && (
                    <span className="dim cut program" title={item.program}>
                      → {item.program}
                    </span>
                  )}
                  <FixButton
                    fixId="disable_agent"
                    arg={item.path}
                    label={t('fixDisableAgent')}
                    confirmMessage={t('fixConfirmDisable')}
                    tabName={TAB}
                    onDone={recheck}
                    danger
                  />
                </li>
              ))}
            </ul>
            <p className="hint">{t('persistenceNote')}</p>
          </section>
          <div className="grid-2">
            <ListCard title={t('dnsServers')} items={report.dns_servers} />
            <ListCard title={t('vpnProfiles')} items={report.vpn_profiles} />
            <ListCard title={t('vpnNetworkServices')} items={report.vpn_network_services} />
            <ListCard title={t('listeningPorts')} items={report.listening_ports} />
          </div>
          <ReportActions section="Безопасность" text={securityReport(report)} tabName={TAB} />
        </>
      )}
    </div>
  );
}
