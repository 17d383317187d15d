#include "dos/wildcard.h"

#include <string>
#include <vector>

#include "dos/cp437.h"

namespace dos {
namespace {

// Table matching, one row per pattern position from the end: linear in pattern times name,
// however many stars the pattern holds.
bool Match(std::string_view p, std::string_view n, bool nameHasDot) {
  const size_t np = p.size(), nn = n.size();
  std::vector<char> next(nn + 1), row(nn + 1);
  // Row for the end of the pattern: only the end of the name matches.
  next[nn] = 1;
  // qEmpty: this "?" may match nothing, being followed only by "?"s up to a "." or the end.
  bool qEmpty = false;
  for (size_t pi = np; pi-- > 0;) {
    char c = p[pi];
    qEmpty = c == '?' && (pi + 1 == np || p[pi + 1] == '.' || (p[pi + 1] == '?' && qEmpty));
    // At the end of the name: the rest of the pattern must be able to match nothing.
    bool emptyHere = c == '*' || qEmpty || (c == '.' && !nameHasDot);
    row[nn] = emptyHere && next[nn];
    for (size_t ni = nn; ni-- > 0;) {
      bool m;
      if (c == '*') {
        m = next[ni] || row[ni + 1];
      } else if (c == '?') {
        m = (qEmpty && next[ni]) || next[ni + 1];
      } else {
        m = c == n[ni] && next[ni + 1];
      }
      row[ni] = m;
    }
    std::swap(row, next);
  }
  return next[0];
}

}  // namespace

bool MatchesWildcard(std::string_view pattern, std::string_view name) {
  if (pattern == "*" || pattern == "*.*") return true;
  std::string p = DosUpper(pattern);
  std::string n = DosUpper(name);
  return Match(p, n, n.find('.') != std::string::npos);
}

}  // namespace dos
