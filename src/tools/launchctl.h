// launchctl's printed answers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace medic {

// The exit status of `launchctl print DOMAIN/LABEL` when launchd has no such
// service loaded ("Could not find service … in domain for …", as in
// DeterminateSystems/nix-installer issue 960); any other failure says
// nothing about the service.
inline constexpr int kLaunchctlNoSuchService = 113;

// `launchctl print-disabled DOMAIN`: the labels turned off for future loads.
// macOS 11 and later print `"LABEL" => disabled` (or `=> enabled`); 10.13 to
// 10.15 print `"LABEL" => true` for a disabled one (`=> false` otherwise).
std::vector<std::string> parse_print_disabled(std::string_view output);

}  // namespace medic
