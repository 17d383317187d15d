// Rules zemctl applies to its command line before the option parser sees it: a value never
// taken from the option after it, and a word that names no command told with the nearest one.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

// The commands: "" lists the first words, each command with subcommands lists those.
using CommandTree = std::map<std::string, std::vector<std::string>>;

// Where an option that takes a value ("--before") is written apart from it and the next
// argument begins with "-" and another character, the message refusing it (that argument is
// another option, or a value to be given as "--before=-X"); "" otherwise. A lone "-" is a
// value (standard input).
std::string DashValueRefusal(const std::vector<std::string>& args,
                             const std::set<std::string>& valueOptions);

// The first word where a command is expected that names none: "unknown command 'lst' (did
// you mean 'list'?)"; "" when there is none. Options and their values are passed over.
std::string UnknownCommand(const std::vector<std::string>& args, const CommandTree& commands,
                           const std::set<std::string>& valueOptions);

// The one of `names` nearest to `word`: the only one it begins, else the only one within two
// edits (letters added, dropped, changed or swapped), fewer than the word has letters; "".
std::string Nearest(const std::string& word, const std::vector<std::string>& names);
