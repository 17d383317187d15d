// Create ID's rules for the values of a record that are new: what a program other than the
// console's wizards (zemctl) must refuse before it writes an ID file, while the values a file
// already holds are kept as they are (a hand edit's, or an older program's).
#pragma once

#include <optional>

#include "definitions/id_file.h"

// The first value of `record`, in the order the file holds them, that is new and breaks the
// rules Create ID's prompts apply: a LOG name as the LOG prompt makes it (1 to 8 characters of
// A-Z and 0-9, no device name, then .LOG), passwords of 1 to 8 characters of A-Z and 0-9,
// DLOAD names by the same rule and no device name, commands of at most 40 characters, none
// that the prompts take for a cancel, none with control characters. A value is new when the
// same list of `file` (the record of the file it replaces; nullptr for a new file) does not
// hold the same text, wherever it stands there; the LOG name when it is not the file's.
std::optional<UnreadableValue> FirstNewValueAgainstRules(const ClientIdDefinition& record,
                                                         const ClientIdDefinition* file);
