#!/usr/bin/env bash
# scripts/check-macos refuses what a Mac would: each case plants one source
# and runs the script on it alone, expecting its refusal (or, for the
# control, its pass) and the words that say why.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failed=0

# name | expected: pass or the words of the refusal | the source
cases=(
  "linux_only_in_distribution.cpp|do not compile for macOS|#ifdef MEDIC_DISTRIBUTION
#include <sys/epoll.h>
int watch() { return epoll_create1(0); }
#endif
int ready() { return 1; }"
  "filesystem.cpp|std::filesystem (macOS 10.15)|#include <filesystem>
bool there(const char* path) { return std::filesystem::exists(path); }"
  "to_chars_double.cpp|std::to_chars|#include <charconv>
int width(double value) { char text[32]; return int(std::to_chars(text, text + 32, value).ptr - text); }"
  "aligned_alloc.cpp|is only available on macOS 10.15 or newer|#include <stdlib.h>
void* block() { return aligned_alloc(64, 4096); }"
  "spawn_chdir.cpp|is only available on macOS 10.15 or newer|#include <spawn.h>
int into(posix_spawn_file_actions_t* actions) { return posix_spawn_file_actions_addchdir_np(actions, \"/\"); }"
  "guarded_call.cpp|pass|#include <stdlib.h>
void* block() {
  if (__builtin_available(macOS 10.15, *)) return aligned_alloc(64, 4096);
  return malloc(4096);
}"
  "plain.cpp|pass|#include <string>
// Comments may name std::filesystem to warn against it.
std::string plain(int value) { return std::to_string(value); }"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name expected source <<<"${entry%%$'\n'*}"
  source=${entry#*|*|}
  printf '%s\n' "$source" >"$dir/$name"
  if output=$(cd "$root" && ./scripts/check-macos "$dir/$name" 2>&1); then
    [ "$expected" = pass ] || { echo "FAIL $name: check-macos let it pass"; failed=1; }
  elif [ "$expected" = pass ]; then
    echo "FAIL $name: check-macos refused it:"; echo "$output"; failed=1
  elif ! grep -q -F -- "$expected" <<<"$output"; then
    echo "FAIL $name: refused without \"$expected\":"; echo "$output"; failed=1
  fi
  [ $failed = 1 ] || echo "ok $name"
done
exit $failed
