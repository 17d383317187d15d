#include "ctl/diff.h"

#include <algorithm>
#include <cstdint>

#include "ctl/output.h"

namespace {

constexpr size_t kContext = 3;

std::string Shown(const std::string& line, bool showPasswords) {
  if (!showPasswords && line.size() >= 3 && (line[0] == 'P' || line[0] == 'p') &&
      (line[1] == 'W' || line[1] == 'w') && line[2] == '=')
    return line.substr(0, 3) + "********";
  return Printable(Utf8(line));
}

// "3,2", "3" for one line; an empty range names the line before it.
std::string Range(size_t start, size_t count) {
  if (count == 1) return std::to_string(start + 1);
  return std::to_string(count == 0 ? start : start + 1) + "," + std::to_string(count);
}

}  // namespace

std::string UnifiedDiff(const std::vector<std::string>& before,
                        const std::vector<std::string>& after, const std::string& from,
                        const std::string& to, bool showPasswords) {
  const size_t n = before.size(), m = after.size();
  // The longest common subsequence, from the ends: files of a few hundred lines at most.
  std::vector<uint32_t> lcs((n + 1) * (m + 1), 0);
  auto at = [&](size_t i, size_t j) -> uint32_t& { return lcs[i * (m + 1) + j]; };
  for (size_t i = n; i-- > 0;)
    for (size_t j = m; j-- > 0;)
      at(i, j) =
          before[i] == after[j] ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
  struct Step {
    char Op;  // ' ', '-', '+'
    size_t A, B;
  };
  std::vector<Step> steps;
  size_t i = 0, j = 0;
  while (i < n || j < m) {
    if (i < n && j < m && before[i] == after[j]) {
      steps.push_back({' ', i++, j++});
    } else if (i < n && (j == m || at(i + 1, j) >= at(i, j + 1))) {
      // What goes before what comes, as diff -u shows a change.
      steps.push_back({'-', i++, j});
    } else {
      steps.push_back({'+', i, j++});
    }
  }
  std::string text;
  for (size_t k = 0; k < steps.size();) {
    if (steps[k].Op == ' ') {
      ++k;
      continue;
    }
    // A hunk: from the context before this change to the context after the last change that
    // lies within twice the context of the one before.
    const size_t first = k >= kContext ? k - kContext : 0;
    size_t last = k;
    for (size_t e = k; e < steps.size(); ++e) {
      if (steps[e].Op != ' ') {
        last = e;
      } else if (e - last > 2 * kContext) {
        break;
      }
    }
    const size_t end = std::min(steps.size(), last + kContext + 1);
    size_t aCount = 0, bCount = 0;
    for (size_t e = first; e < end; ++e) {
      aCount += steps[e].Op != '+';
      bCount += steps[e].Op != '-';
    }
    if (text.empty()) text = "--- " + from + "\n+++ " + to + "\n";
    text += "@@ -" + Range(steps[first].A, aCount) + " +" + Range(steps[first].B, bCount) + " @@\n";
    for (size_t e = first; e < end; ++e) {
      const Step& s = steps[e];
      text += s.Op + Shown(s.Op == '+' ? after[s.B] : before[s.A], showPasswords) + "\n";
    }
    k = end;
  }
  return text;
}
