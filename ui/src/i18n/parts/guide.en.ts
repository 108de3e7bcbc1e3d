// Texts of the window's guidance: the one next step a tab recommends,
// the plan an undo shows before it runs, and the saved report's place.
// The same keys as the Russian texts.
import type { guideRu } from './guide.ru';

export const guideEn = {
  undoPlanTitle: 'Undo the last repair?',
  undoPlanIntro: 'Undo puts these back as they were before the repair:',
  undoPlanConfirm: 'Put back as it was',
  undoPlanJob: 'Turn the start-up item back on: {name}',
  undoLeftProxy:
    'This brings back the proxy your VPN left behind: {address} for {service}. Without the VPN, websites will not open through it.',
  undoLeftDns:
    'This brings back the DNS server your VPN left behind: {list} for {service}. Without the VPN, website names will not be found through it.',
  openSignInPage: 'Open the sign-in page',
  nextSignIn:
    'This Wi-Fi wants you to sign in on its page first, as in a hotel or café. Open the page, sign in, then check the internet again.',
  nextRestore:
    'A VPN left settings behind that get in the way of the internet. Press "Restore network": you will see the plan before anything changes.',
  nextCheckInternet: 'Check whether websites open: press "Check the internet".',
  nextAllFine: 'All fine: nothing to do.',
  nextVpnConnected:
    'Your VPN is connected and working. There is nothing to repair; you can turn it off on the VPN tab.',
  nextNoLink: 'This Mac is not connected to a network: join a Wi-Fi or plug in a cable, then check the internet again.',
  nextStopAll:
    'VPN software is running. Press "Stop all VPNs and restore network" to stop it and put the network back; you will see the plan first.',
  nextGoNetwork: 'The internet does not work. Open the Network tab and restore the network there.',
  openNetworkTab: 'Open the Network tab',
  nextVpnClean: 'No VPN software is running: there is nothing to stop.',
  snapshotBrokenTitle: 'Save a restore point on a broken network?',
  snapshotBrokenText:
    'The last check found what a VPN left behind. A restore point saves it too, and going back to the point would bring it back. Better restore the network first and save the point afterwards.',
  snapshotBrokenSave: 'Save anyway',
  snapshotBrokenNote: "This point was taken while a VPN's leftovers were still there.",
  showInFinder: 'Show in Finder',
  whyButton: 'Why?',
  vpnReconnectLead: 'The VPN connected again by itself after the disconnect.',
  resolverTitle: 'DNS rules for some domains',
  resolverExplain:
    'Files in /etc/resolver send the name lookups of one domain to servers of their own. VPN apps write them, and so do developer tools.',
  resolverGoesTo: 'names in “{name}” are looked up through {servers}',
  resolverSearch: '{list} is added to short host names',
  resolverLeftBy: 'left by {app}, which is not running',
  resolverWrittenBy: 'written by {app}',
  resolverOwn: 'your own rule',
  resolverLink: 'a symbolic link — left as it is',
  resolverUnreadable: 'could not be read: {why}',
  vNetDeadTunnelDns:
    'Lookups of {domains} still go to a VPN tunnel that is gone ({interface}). Reconnect or quit the VPN app, or restart the Mac: restoring the network does not clear this.',
  vNetResolverLeftover:
    'DNS rules of a VPN that is no longer running are still there: {list}. Lookups of those names may hang. “Restore network” moves them into a backup folder, and “Undo last repair” puts them back.',
  planResolverFiles: 'Set aside the DNS rules a VPN left behind: {list}. They are kept in a backup folder.',
  stepResolverMove: 'Setting aside the DNS rule {name}',
  stepResolverBack: 'Putting back the DNS rule {name}',
  undoResolverFiles: 'Also puts back the DNS rules it set aside, with the administrator password: {list}.',
  undoPlanResolver: 'Put the DNS rule back: {name}',
  inetScopedProxies: 'Set for one connection or domain only, so the check did not use it: {list}.',
  inetScopedAuto: 'automatic configuration',
  // Between items that have lists of their own.
  groupSeparator: '; ',
  // An undo's own steps and notes, and what it leaves off.
  stepUndoRecordClear: 'Clearing what undo no longer needs',
  detailStateUnknown:
    "left off: it couldn't be told whether it was on before the repair. If you need it, turn it on in its own app or settings",
  detailRecordKept: 'kept: not everything could be put back, so undo can be tried again',
  undoLeftOff:
    "These start-up items stay off — it couldn't be told whether they were on before the repair: {list}. If you need one, turn it on in its own app or settings.",
  undoUnfinished: "The last undo didn't finish — you can try it again.",
  undoStillLeft: 'Still to put back:',
  undoChanged: 'What undo would do has changed since you looked — here is what it would do now.',
  undoChangedNone: 'What undo would do has changed since you looked — now there is nothing left to undo.',
  // A plan: a password only perhaps, what could not be read, and a plan that could not be made.
  planPasswordMaybe:
    "macOS may ask for your administrator password once — only if something can't be stopped without it.",
  planUnread: "Part of this Mac's state couldn't be read ({list}) — what depends on it is not in this plan.",
  planFailedChoice: 'You can try again, or run the repair without seeing its steps first.',
  planFailedDetails: 'Details for support',
  planRetry: 'Try again',
  planRunWithout: 'Run without a plan',
  planWithoutTitle: 'Run without seeing the steps?',
  planWithoutText: 'The repair will run without you seeing first what it will change. Go ahead only if you are sure.',
  planWithoutConfirm: 'Run anyway',
} satisfies Record<keyof typeof guideRu, string>;
