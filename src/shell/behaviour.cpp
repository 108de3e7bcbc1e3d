#include "shell/behaviour.h"

#include <cstdio>
#include <cstdlib>

#include "core/text.h"
#include "shell/bridge.h"

namespace medic {

DocumentSource embedded_document() {
  return {std::string(kDocumentRoot), std::string(kStartAddress)};
}

#ifndef MEDIC_DISTRIBUTION
Result<DocumentSource> dev_server_document(std::string_view address) {
  std::string root(address);
  if (!ends_with(root, "/")) root += '/';
  for (std::string_view host : {"http://127.0.0.1:", "http://localhost:", "http://[::1]:"}) {
    if (!starts_with(root, host)) continue;
    std::string_view port = std::string_view(root).substr(host.size());
    port.remove_suffix(1);
    bool digits = !port.empty() && port.size() <= 5;
    for (char c : port) digits = digits && c >= '0' && c <= '9';
    if (digits) return DocumentSource{root, root};
  }
  return Failure{"the development server must be an http address on this machine, such as "
                 "http://127.0.0.1:5173/, not " + std::string(address)};
}
#endif

bool ReloadPolicy::should_reload(Clock::time_point now) {
  if (last_reload_ && now - *last_reload_ < kQuietTime) return false;
  last_reload_ = now;
  return true;
}

std::string page_ended_message(bool reloading) {
  return std::string("korvel-vpn-medic: the page's process ended") +
         (reloading ? "; reloading the document" : " again; not reloading");
}

const MenuTexts& menu_texts(std::string_view language) {
  struct Entry {
    std::string_view language;
    MenuTexts texts;
  };
  // The words macOS itself uses in these languages.
  static constexpr Entry kEntries[] = {
      {"ru",
       {"О программе {name}", "Скрыть {name}", "Скрыть остальные", "Показать все", "Завершить {name}",
        "Правка", "Отменить", "Повторить", "Вырезать", "Скопировать", "Вставить", "Выбрать все",
        "Окно", "Свернуть", "Изменить масштаб", "Закрыть", "Все окна — на передний план"}},
      {"en",
       {"About {name}", "Hide {name}", "Hide Others", "Show All", "Quit {name}", "Edit", "Undo", "Redo",
        "Cut", "Copy", "Paste", "Select All", "Window", "Minimize", "Zoom", "Close", "Bring All to Front"}},
      {"uk",
       {"Про {name}", "Приховати {name}", "Приховати інші", "Показати всі", "Вийти з {name}", "Редагування",
        "Відмінити", "Повторити", "Вирізати", "Скопіювати", "Вставити", "Вибрати все", "Вікно",
        "Згорнути", "Масштабувати", "Закрити", "Усі вікна на передній план"}},
      {"zh",
       {"关于 {name}", "隐藏 {name}", "隐藏其他", "全部显示", "退出 {name}", "编辑", "撤销", "重做", "剪切",
        "拷贝", "粘贴", "全选", "窗口", "最小化", "缩放", "关闭", "前置全部窗口"}},
  };
  for (const Entry& entry : kEntries) {
    if (entry.language == language) return entry.texts;
  }
  return kEntries[0].texts;
}

std::string with_name(std::string_view text, std::string_view name) {
  std::string out(text);
  if (size_t at = out.find("{name}"); at != std::string::npos) out.replace(at, 6, name);
  return out;
}

std::string_view button_label(std::string_view asked, std::string_view fallback) {
  return asked.empty() ? fallback : asked;
}

DialogStyle dialog_style(std::string_view kind) {
  if (kind == "error") return DialogStyle::error;
  if (kind == "warning") return DialogStyle::warning;
  return DialogStyle::information;
}

std::string dialog_reply(const Json& id, bool confirmed) {
  return value_reply(id, std::string(confirmed ? kDialogYes : kDialogNo));
}

#ifdef MEDIC_TEST_HOOKS
TestLine read_test_line(std::string_view line) {
  if (starts_with(line, "exit ")) {
    return {TestLine::Kind::exit, std::atoi(std::string(line.substr(5)).c_str()), ""};
  }
  if (line == "ticks") return {TestLine::Kind::ticks, 0, ""};
  return {TestLine::Kind::print, 0, std::string(line)};
}

void TickCounter::tick(std::chrono::steady_clock::time_point now) {
  if (last_ && now - *last_ > longest_) longest_ = now - *last_;
  last_ = now;
  ++ticks_;
}

std::string TickCounter::report_and_reset() {
  char text[64];
  std::snprintf(text, sizeof text, "ticks %lld longest-gap-ms %.1f", ticks_,
                std::chrono::duration<double, std::milli>(longest_).count());
  ticks_ = 0;
  longest_ = {};
  return text;
}
#endif

}  // namespace medic
