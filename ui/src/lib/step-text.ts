// The steps of repairs, stop-alls and undos in the interface language: the
// window words each step by its id and what it acts on, and the known
// reasons by their code. The back end's own label and detail stay for what
// this window does not know yet.
import type { RestoreStep } from '../bridge/records';
import type { MessageKey } from '../i18n';
import { fillIn } from './fill-in';
import { ownEntry } from './own-entry';

type T = (key: MessageKey) => string;

// Fixed ids, each a text with an optional {name} slot for the step's target.
const FIXED: Readonly<Record<string, MessageKey>> = {
  dns_reset: 'stepDnsReset',
  dns_restore: 'stepDnsRestore',
  dns_flush: 'stepDnsFlush',
  mdns_restart: 'stepMdnsRestart',
  route_a: 'stepRouteA',
  route_b: 'stepRouteB',
  pf_flush: 'stepPfFlush',
  pf_reload: 'stepPfReload',
  kill_daemon: 'stepKillDaemon',
  proxy_reset: 'stepProxyReset',
  proxy_restore: 'stepProxyRestore',
  undo_save: 'stepUndoSave',
  undo_record: 'stepUndoRecord',
  undo_record_clear: 'stepUndoRecordClear',
  not_brought_back: 'stepNotBroughtBack',
  plan_changed: 'stepPlanChanged',
};

// Ids that carry their object after a prefix: {name} is that object, or
// the step's target when the back end names one.
const PREFIXED: readonly [prefix: string, key: MessageKey][] = [
  ['utun_destroy:', 'stepUtunDestroy'],
  ['job:', 'stepJobBack'],
  ['daemon:', 'stepDaemonStop'],
  ['agent:', 'stepAgentStop'],
  ['pid:', 'stepPidStop'],
  ['service:', 'stepServiceStop'],
  ['resolver:', 'stepResolverMove'],
  ['resolver_back:', 'stepResolverBack'],
];

// "Remove IPv6 route 8000::/1 (utun4)" from `route6:8000::/1%utun4`.
function route6Label(id: string, t: T): string {
  const rest = id.slice('route6:'.length);
  const at = rest.lastIndexOf('%');
  const [destination, utun] = at < 0 ? [rest, ''] : [rest.slice(0, at), rest.slice(at + 1)];
  return fillIn(t('stepRoute6'), { destination, utun });
}

// A text with what its step acts on: in its {name} slot, else after it in
// brackets (the DNS and proxy steps name their network service this way).
function withObject(text: string, name: string | undefined, t: T): string {
  if (text.includes('{name}')) return fillIn(text, { name: name ?? '' });
  return name ? fillIn(t('nameNote'), { name: text, note: name }) : text;
}

// A step's label in the interface language; an id this window does not
// know keeps the back end's label.
export function stepLabel(step: RestoreStep, t: T): string {
  const { id } = step;
  const fixed = ownEntry(FIXED, id);
  if (fixed) return withObject(t(fixed), step.target, t);
  if (id.startsWith('route6:')) return route6Label(id, t);
  const prefixed = PREFIXED.find(([prefix]) => id.startsWith(prefix));
  if (prefixed) return withObject(t(prefixed[1]), step.target ?? id.slice(prefixed[0].length), t);
  return step.label;
}

// The step codes this window words, by code.
export const DETAILS: Readonly<Record<string, MessageKey>> = {
  prompt_cancelled: 'detailPromptCancelled',
  system_tunnel: 'restoreLeftAlone',
  in_restore_point: 'restoreLeftAloneSaved',
  not_brought_back: 'undoNotBack',
  utun_held: 'detailUtunHeld',
  timed_out: 'detailTimedOut',
  no_such_process: 'detailNoSuchProcess',
  already_ended: 'detailAlreadyEnded',
  plan_changed: 'detailPlanChanged',
  already_gone: 'detailAlreadyGone',
  // A stop-all's daemon steps end as the fix that turns one off does.
  unloaded_now: 'fixUnloadedNow',
  disabled_only: 'fixDisabledOnly',
  already_on: 'detailAlreadyOn',
  was_off_before: 'detailWasOffBefore',
  state_unknown: 'detailStateUnknown',
  record_kept: 'detailRecordKept',
};

// Why a step went as it did, in the interface language where its code is
// known; the tool's own text otherwise, as it is.
export function stepDetail(step: RestoreStep, t: T): string {
  const key = ownEntry(DETAILS, step.detail_code);
  return key ? t(key) : step.detail;
}
