// The values zemctl takes from its options, by the rules the console's prompts apply: each is
// taken into code page 437 and upper-cased, or refused (CtlFailure, EX_DATAERR) with a message
// that names the option.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "definitions/id_file.h"

// The name rule, as the messages say it.
inline constexpr const char* kNameRule = "1 to 8 characters of A-Z and 0-9";

// An option's value in code page 437, upper-cased as every prompt's entry is.
std::string OptionValue(const char* option, const std::string& utf8);
// A code page 437 value in double quotes, as UTF-8.
std::string Quoted(const std::string& cp437);
// An ID or DLOAD name as the name prompts take it.
std::string NameValue(const char* option, const std::string& utf8);
std::string IdValue(const std::string& utf8);
// The LOG prompt's rule: a ".LOG" ending comes off before it and goes back on after.
std::string LogValue(const std::string& utf8);
// Commands for the before and after lists: none empty, none too long, none that cancels.
std::vector<std::string> CommandValues(const char* option, const std::vector<std::string>& given);
// No more entries than a list of the file holds.
void CheckCount(const char* option, size_t n);
// The same checks the file's reader makes, named by the option that gave the value.
void CheckReadsBack(const ClientIdDefinition& record, const char* dloadOption);
