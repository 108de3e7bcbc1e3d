import { bridgeMissing } from './medic-bridge';
import type {
  AppSettings,
  FixResult,
  HealthReport,
  InternetCheck,
  NetworkSnapshot,
  NetworkState,
  Plan,
  RestoreStep,
  SecurityReport,
  SnapshotDiff,
  StopAllResult,
  UndoRecord,
  VpnScan,
} from './records';

type NoArgs = Record<string, never>;

// What a restore is asked to do; its plan takes the same arguments.
export type RestoreArgs = { daemonProcessName: string | null; toRestorePoint: boolean };

// What a stop-all is asked to stop; its plan takes the same arguments.
// `pidPrograms` names, for each of `pids`, the program the window showed.
export type StopAllArgs = {
  daemonPaths: string[];
  pids: string[];
  serviceIds: string[];
  daemonProcessName?: string | null;
  pidPrograms?: string[];
};

// The token of the plan the user confirmed: the repair runs nothing when
// the Mac has changed since.
type Confirmed = { planToken?: string };

// The commands: camelCase arguments in, the answer record out.
export type Commands = {
  diagnose_network: { args: NoArgs; result: NetworkState };
  plan_restore: { args: RestoreArgs; result: Plan };
  plan_stop_all: { args: StopAllArgs; result: Plan };
  restore_network: {
    args: { daemonProcessName?: string | null; toRestorePoint?: boolean } & Confirmed;
    result: RestoreStep[];
  };
  save_snapshot: { args: NoArgs; result: NetworkSnapshot };
  load_snapshot: { args: NoArgs; result: NetworkSnapshot | null };
  diff_snapshot: { args: NoArgs; result: SnapshotDiff };
  load_undo: { args: NoArgs; result: UndoRecord | null };
  // `undoToken`: the token of the record the window showed; undo runs
  // nothing when what it would do now differs from that.
  undo_last_repair: { args: { undoToken?: string | null }; result: RestoreStep[] };
  check_mac_health: { args: NoArgs; result: HealthReport };
  check_security: { args: NoArgs; result: SecurityReport };
  scan_vpn: { args: NoArgs; result: VpnScan };
  stop_all_vpn_and_restore: { args: StopAllArgs & Confirmed; result: StopAllResult };
  // `program`: for kill_pid, the program the window showed for that pid.
  apply_fix: { args: { fixId: string; arg?: string | null; program?: string }; result: FixResult };
  save_report: { args: { section: string; content: string }; result: string };
  reports_dir_path: { args: NoArgs; result: string | null };
  app_version: { args: NoArgs; result: string };
  load_settings: { args: NoArgs; result: AppSettings };
  set_language: { args: { language: string }; result: null };
  set_consent: { args: { accepted: boolean }; result: null };
  check_internet: { args: NoArgs; result: InternetCheck };
};

export type CommandName = keyof Commands;
export type CommandArgs<K extends CommandName> = Commands[K]['args'];
export type CommandResult<K extends CommandName> = Commands[K]['result'];

// The back end prints its commands into contract.json; a command on one side
// only, or argument keys that differ, fail tsc here and name the command.
type Contracted = (typeof import('./contract.json'))['commands'];
type Shared = CommandName & keyof Contracted;
// NoArgs, Record<string, never>, has no keys.
type ArgKeys<T> = string extends keyof T ? never : keyof T;
type Same<A, B> = [A] extends [B] ? ([B] extends [A] ? true : false) : false;
type Unmatched =
  | Exclude<CommandName, keyof Contracted>
  | Exclude<keyof Contracted, CommandName>
  | { [K in Shared]: Same<ArgKeys<CommandArgs<K>>, keyof Contracted[K]> extends true ? never : K }[Shared];
type NoneOf<T extends never> = T;
export type ContractHeld = NoneOf<Unmatched>;

// The argument object may be left out when every key of it is optional.
export type ArgsParameter<K extends CommandName> =
  Record<string, never> extends CommandArgs<K> ? [args?: CommandArgs<K>] : [args: CommandArgs<K>];

// Sends one command through the window shell. Resolves with its answer;
// rejects with exactly what the bridge rejects with, which for a failed,
// unknown or malformed command is the plain message string.
export async function callCommand<K extends CommandName>(
  name: K,
  ...[args]: ArgsParameter<K>
): Promise<CommandResult<K>> {
  const bridge = window.__medic;
  if (!bridge) throw bridgeMissing;
  return (await bridge.invoke(name, args ?? {})) as CommandResult<K>;
}
