// DOS wildcards, matched the way long-name DOS systems match them.
#pragma once

#include <string_view>

namespace dos {

// Without regard to case (CP437 upper case):
// - "*" and "*.*" match every name, with or without an extension;
// - "*" matches any run of characters, dots included; "?" matches one character, and a run
//   of "?" at the end of the name part or of the extension may also match nothing
//   ("*.TX?" matches A.TX and A.TXT);
// - a "." of the pattern also matches the end of a name that has no dot ("*." matches names
//   without an extension, "A.*" matches A);
// - "*.ID" matches names whose last extension is ID, not A.IDX.
bool MatchesWildcard(std::string_view pattern, std::string_view name);

}  // namespace dos
