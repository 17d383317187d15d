/*
 * Looks up string capabilities in the terminfo entry in use and copies such strings with their
 * delay marks left out.
 */
#include "platform/drivers/terminfo.h"

#include <curses.h>
#include <term.h>

std::string_view TerminfoString(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  // NOLINTNEXTLINE(performance-no-int-to-ptr): terminfo's own mark for "not a string"
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

void AppendWithoutDelays(std::string& out, std::string_view s) {
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '$' && i + 1 < s.size() && s[i + 1] == '<') {
      size_t end = s.find('>', i);
      // A "$<" with no closing '>' is kept as plain text.
      if (end != std::string_view::npos) {
        i = end;
        continue;
      }
    }
    out += s[i];
  }
}
