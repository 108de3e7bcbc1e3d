#include "admin_batch.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "core/process.h"
#include "core/sha256.h"
#include "core/text.h"
#include "fixes.h"

namespace medic {

Json RestoreStep::to_json() const {
  Json out = Json::object();
  out["id"] = id;
  out["label"] = label;
  out["ok"] = ok;
  out["detail"] = detail;
  if (detail_code) out["detail_code"] = code_text(*detail_code);
  if (target) out["target"] = *target;
  return out;
}

std::string batch_token() {
  std::random_device source;
  std::string token;
  for (int i = 0; i < 4; ++i) {
    char part[9];
    std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(source()));
    token += part;
  }
  return token;
}

namespace {

std::string begin_marker(std::string_view token, size_t index) {
  return "@@B:" + std::string(token) + ":" + std::to_string(index) + "@@";
}

std::string end_marker_prefix(std::string_view token, size_t index) {
  return "@@E:" + std::string(token) + ":" + std::to_string(index) + ":";
}

// The shell's "$?" as printed: 0 to 255; -1 for anything else.
int parse_status(std::string_view text) {
  if (text.empty() || text.size() > 3) return -1;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

std::string batch_script(const std::vector<AdminJob>& jobs, std::string_view token) {
  // The statuses with which the program's own texts end well.
  std::vector<std::string> fine = {"0"};
  for (int status = 1; status < 256; ++status) {
    if (std::optional<OwnEnd> end = own_status(status); end && end->ok) fine.push_back(std::to_string(status));
  }
  std::vector<std::string> fragments = {"medic_failed="};
  for (size_t i = 0; i < jobs.size(); ++i) {
    const AdminJob& job = jobs[i];
    std::string mark = shell_single_quote(std::string(token) + ":" + std::to_string(i));
    std::string text = job.shell;
    if (job.after_all_ok) {
      text = "if [ -z \"$medic_failed\" ]; then " + text + " ; else echo 'left as it is: an earlier step failed'; " +
             exit_with(kExitKept) + "; fi";
    }
    const std::string failed = job.own_statuses || job.after_all_ok
                                   ? "case \"$medic_s\" in " + join(fine, "|") + ") ;; *) medic_failed=1 ;; esac"
                                   : "[ \"$medic_s\" = 0 ] || medic_failed=1";
    fragments.push_back("printf '@@B:%s@@\\n' " + mark + "; { " + text + " ; } 2>&1; medic_s=$?; printf '@@E:%s:%s@@\\n' " +
                        mark + " \"$medic_s\"; " + failed);
  }
  return join(fragments, "; ") + "; true";
}

std::vector<RestoreStep> read_batch_output(const std::vector<AdminJob>& jobs, std::string_view raw,
                                           std::string_view token) {
  const std::string output = cr_to_lf(raw);
  const std::string_view text(output);
  std::vector<RestoreStep> steps;
  size_t from = 0;  // just after the previous job's end-marker prefix
  for (size_t i = 0; i < jobs.size(); ++i) {
    const AdminJob& job = jobs[i];
    RestoreStep s{job.id, job.label, false, std::string(kMarkerNotFound), std::nullopt, job.target};
    const std::string begin = begin_marker(token, i);
    const std::string end = end_marker_prefix(token, i);
    size_t b = text.find(begin, from);
    size_t e = b == std::string_view::npos ? b : text.find(end, b + begin.size());
    if (e != std::string_view::npos) {
      std::string_view said = trim(text.substr(b + begin.size(), e - b - begin.size()));
      size_t status_start = e + end.size();
      size_t status_end = text.find("@@", status_start);
      std::string_view status = trim(text.substr(
          status_start, status_end == std::string_view::npos ? std::string_view::npos : status_end - status_start));
      s.ok = status == "0";
      s.detail = said.empty() ? "ok" : std::string(said);
      std::optional<OwnEnd> end;
      if (job.own_statuses || job.after_all_ok) end = own_status(parse_status(status));
      if (end) {
        s.ok = end->ok;
        s.detail_code = end->code;
      }
      from = status_start;
    }
    steps.push_back(std::move(s));
  }
  return steps;
}

AdminJob as_admin_job(const UserStep& step) {
  AdminJob job{step.id, step.label, ""};
  job.target = step.target;
  if (step.program == "sh" && step.args.size() == 2 && step.args[0] == "-c") {
    job.shell = "( " + step.args[1] + " )";
  } else {
    job.shell = tool_path(step.program);
    for (const std::string& arg : step.args) job.shell += " " + shell_single_quote(arg);
  }
  return job;
}

bool standard_account(const Context& ctx) {
  const passwd* entry = ::getpwuid(::getuid());
  if (!entry || !entry->pw_name) return false;
  RunResult r = ctx.runner.run(
      read_only(ctx.platform, "dsmemberutil", {"checkmembership", "-U", entry->pw_name, "-G", "admin"}));
  return r.succeeded() && trim(decode_utf8(r.out)) == "user is not a member of the group";
}

Json canonical(const UserStep& step) {
  Json entry = {"user", step.id, step.program};
  for (const std::string& arg : step.args) entry.push_back(arg);
  return entry;
}

Json canonical(const AdminJob& job) {
  if (job.left_alone) return {"left_alone", job.id, *job.left_alone};
  if (job.refused) return {"refused", job.id, *job.refused};
  return {"root", job.id, job.shell};
}

std::string plan_token(const Json& canonical_form) { return sha256_hex(to_text(canonical_form)); }

RestoreStep plan_changed_step() {
  return {"plan_changed", "План изменился", false,
          "Сеть изменилась после того, как вы посмотрели план: ничего не сделано. Посмотрите новый план.",
          Code::plan_changed, std::nullopt};
}

std::vector<RestoreStep> run_user_steps(const Context& ctx, const std::vector<UserStep>& steps) {
  std::vector<RestoreStep> out;
  for (const UserStep& s : steps) {
    FixResult r = run_capture(ctx, s.program, s.args, ctx.platform.repair_timeout);
    out.push_back({s.id, s.label, r.ok, r.detail.empty() ? "ok" : r.detail, r.code, s.target});
  }
  return out;
}

Json logged_steps(const std::vector<RestoreStep>& steps) {
  Json logged = Json::array();
  for (const RestoreStep& s : steps) {
    Json entry = s.to_json();
    entry.erase("label");
    logged.push_back(std::move(entry));
  }
  return logged;
}

bool any_prompt_cancelled(const std::vector<RestoreStep>& steps) {
  return std::any_of(steps.begin(), steps.end(), [](const RestoreStep& s) { return s.detail_code == Code::prompt_cancelled; });
}

std::vector<RestoreStep> run_admin_batch(const Context& ctx, std::vector<AdminJob> jobs, AdminPurpose purpose,
                                         UndoParts parts) {
  std::vector<RestoreStep> steps(jobs.size());
  std::vector<AdminJob> runnable;
  std::vector<size_t> place;
  for (size_t i = 0; i < jobs.size(); ++i) {
    AdminJob& job = jobs[i];
    // osascript's argument would end at the NUL, cutting the script short.
    if (!job.refused && job.shell.find('\0') != std::string::npos) job.refused = std::string(kNulRefused);
    if (job.left_alone) {
      steps[i] = {std::move(job.id), std::move(job.label), true, std::move(*job.left_alone), job.reason_code, job.target};
    } else if (job.refused) {
      steps[i] = {std::move(job.id), std::move(job.label), false, std::move(*job.refused), job.reason_code, job.target};
    } else {
      runnable.push_back(std::move(job));
      place.push_back(i);
    }
  }
  if (runnable.empty()) return steps;
  const std::string token = batch_token();
  FixResult r = osascript_admin(ctx, batch_script(runnable, token), purpose, Statuses::tool, parts);
  std::vector<RestoreStep> ran;
  if (r.ok) {
    ran = read_batch_output(runnable, r.detail, token);
  } else {
    std::optional<Code> code;
    if (r.code == Code::prompt_cancelled) code = r.code;
    for (AdminJob& job : runnable) {
      ran.push_back({std::move(job.id), std::move(job.label), false, std::string(kAuthFailedPrefix) + r.detail, code,
                     job.target});
    }
  }
  for (size_t k = 0; k < ran.size(); ++k) steps[place[k]] = std::move(ran[k]);
  return steps;
}

}  // namespace medic
