/*
 * Checks command-line words before they are acted on and words the complaint. DashValueRefusal
 * looks for an option standing where a value belongs, UnknownCommand walks the command tree and
 * asks Nearest for a suggestion. An empty string means nothing to report, and no state is kept
 * between calls.
 */
#include "ctl/arguments.h"

#include <algorithm>

#include "ctl/output.h"

namespace {

// A lone - is an ordinary word; -- and -5 both count as options.
bool IsOption(const std::string& arg) {
  return arg.size() > 1 && arg[0] == '-';
}

// Edits from one word to the other, a swap of neighbours counting as one.
size_t Distance(const std::string& a, const std::string& b) {
  // d[i][j] is the cost of turning the first i letters of a into the first j of b.
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min(
          {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      // For LSIT and LIST the swap is found at i = 3, j = 3: d[1][1] + 1 = 1, where two
      // replacements would cost 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

}  // namespace

std::string DashValueRefusal(const std::vector<std::string>& args,
                             const std::set<std::string>& valueOptions) {
  // Stops one short of the end, so a value option in last place is not reported here.
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == "--") break;
    if (!valueOptions.count(args[i]) || !IsOption(args[i + 1])) continue;
    return args[i] + " needs a value, not the option " + Printable(args[i + 1]) +
           "; a value that begins with - is written " + args[i] + "=VALUE";
  }
  return "";
}

std::string UnknownCommand(const std::vector<std::string>& args, const CommandTree& commands,
                           const std::set<std::string>& valueOptions) {
  // Grows with each command word: for x followed by y the lookups use the empty string, then "x",
  // then "x y".
  std::string group;  // the command whose subcommand comes next
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") break;
    if (IsOption(arg)) {
      // Steps over the option's value, which would otherwise be taken for a command.
      if (valueOptions.count(arg)) ++i;
      continue;
    }
    auto level = commands.find(group);
    if (level == commands.end()) return "";  // positional arguments from here on
    const std::vector<std::string>& names = level->second;
    if (std::find(names.begin(), names.end(), arg) == names.end()) {
      const std::string near = Nearest(arg, names);
      return "unknown command '" + Printable(arg) + "'" +
             (near.empty() ? std::string() : " (did you mean '" + near + "'?)");
    }
    group = group.empty() ? arg : group + " " + arg;
  }
  return "";
}

std::string Nearest(const std::string& word, const std::vector<std::string>& names) {
  std::vector<std::string> begun, close;
  for (const std::string& n : names) {
    if (!word.empty() && n.compare(0, word.size(), word) == 0) begun.push_back(n);
    const size_t d = Distance(word, n);
    // The second test keeps short words from matching anything: two edits turn a two-letter word
    // into any other, so it is allowed only one.
    if (d <= 2 && d < word.size()) close.push_back(n);
  }
  // A single name that begins with the word wins over any that are merely close; with several,
  // closeness decides.
  if (begun.size() == 1) return begun[0];
  if (close.size() == 1) return close[0];
  // Several within reach: the nearest, where one is nearer than the rest.
  std::sort(close.begin(), close.end(), [&](const std::string& a, const std::string& b) {
    return Distance(word, a) < Distance(word, b);
  });
  // Distances 1 and 2 give the first name; 1 and 1 are a tie and give no suggestion.
  if (close.size() > 1 && Distance(word, close[0]) < Distance(word, close[1])) return close[0];
  return "";
}
