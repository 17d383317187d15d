// What a save would change in a file, as a unified diff (diff -u) of its lines, for
// `--dry-run`.
#pragma once

#include <string>
#include <vector>

// The unified diff from the lines `before` to `after` (code page 437, without line ends),
// labelled `from` and `to` (UTF-8; "/dev/null" for no file), three lines of context around
// each change; "" when they are the same. Lines become UTF-8 with control characters as "?".
// A password line ("PW=...") shows "PW=********" unless `showPasswords`.
std::string UnifiedDiff(const std::vector<std::string>& before,
                        const std::vector<std::string>& after, const std::string& from,
                        const std::string& to, bool showPasswords);
