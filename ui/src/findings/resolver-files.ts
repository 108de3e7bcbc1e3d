// The per-domain DNS rules of /etc/resolver in plain words: where a
// domain's names are looked up, what is added to short names, and who
// wrote the rule.
import type { ResolverFileRecord } from '../bridge/records';
import type { MessageKey } from '../i18n';
import { fillIn } from '../lib/fill-in';

type T = (key: MessageKey) => string;

export function resolverFileParts(file: ResolverFileRecord, t: T): { rule: string; who: string; leftover: boolean } {
  const parts: string[] = [];
  if (file.symlink) return { rule: file.name, who: t('resolverLink'), leftover: false };
  if (file.unreadable !== null) {
    return { rule: file.name, who: fillIn(t('resolverUnreadable'), { why: file.unreadable }), leftover: false };
  }
  if (file.nameservers.length > 0) {
    const servers = file.nameservers.map((server) => (file.port ? `${server}:${file.port}` : server));
    parts.push(fillIn(t('resolverGoesTo'), { name: file.name, servers: servers.join(t('listSeparator')) }));
  }
  if (file.search.length > 0) parts.push(fillIn(t('resolverSearch'), { list: file.search.join(t('listSeparator')) }));
  const rule = parts.length > 0 ? parts.join(t('listSeparator')) : file.name;
  const who = file.added_by
    ? fillIn(t(file.leftover ? 'resolverLeftBy' : 'resolverWrittenBy'), { app: file.vpn_app ?? file.added_by })
    : t('resolverOwn');
  return { rule, who, leftover: file.leftover };
}

// The files a VPN that is no longer running left behind.
export const leftoverResolverFiles = (files: readonly ResolverFileRecord[] | undefined) =>
  (files ?? []).filter((file) => file.leftover);
