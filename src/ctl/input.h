// What zemctl reads from a file the shell names or from standard input ("-"): import text and
// passwords. A file that cannot be read, or too much of it, is refused (CtlFailure).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// What a file or standard input holds; a path the shell gave, read as it is. Endless input
// stops early: more than `limit` bytes, or a line still running past `maxLine` bytes (when not
// 0) where a read ends. Each line's own length is the caller's to check.
std::string ReadInput(const char* option, const std::string& from, size_t limit,
                      size_t maxLine = 0);

// Passwords one a line; a line end may be CR LF; empty lines are skipped. A password is never
// repeated in a message. From "-" on a terminal, each is asked for without echo, as passwd
// asks, until an empty line (an entry against the rule is asked again); `id` names the ID in
// the question.
std::vector<std::string> ReadPasswords(const std::string& from, const std::string& id);
