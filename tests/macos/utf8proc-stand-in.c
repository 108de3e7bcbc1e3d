/* Stands in for utf8proc when the command-line front end is linked for
 * macOS on Linux (scripts/check-macos): Homebrew provides the library on a
 * Mac, and its source is not reachable here. Exactly the functions the back
 * end calls, with the header's own signatures; the result is never run. */
#include <utf8proc.h>

utf8proc_int32_t utf8proc_tolower(utf8proc_int32_t c) { return c; }

utf8proc_category_t utf8proc_category(utf8proc_int32_t codepoint) {
  (void)codepoint;
  return UTF8PROC_CATEGORY_CN;
}
