#pragma once
// The terminal's terminfo strings, for the terminal set up with setupterm().
#include <string>
#include <string_view>

// The string capability `name`; empty when the terminal lacks it.
std::string_view TerminfoString(const char* name);
// Appends `s` without terminfo's $<5> delays, which only tputs understands.
void AppendWithoutDelays(std::string& out, std::string_view s);
