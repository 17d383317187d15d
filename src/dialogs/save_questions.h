// Saving a definition the way every wizard saves it: asking first before writing over a file
// the wizard did not read, or over the file it read when that changed since.
#pragma once

#include <functional>
#include <string>

#include "dos/paths.h"
#include "dos/text_file.h"

// Calls `save` with the stamp `target` had when the administrator agreed (the writer checks
// the file is still so), asking first "<NAME> exists. Replace it?" for a file not read, and
// "<NAME> changed since it was read. Save over it?" for the file read (`readStamp`, its stamp
// then, and `readPath`; nullptr when the wizard read none). Asks again when the file changes
// in between. False, nothing written, when the administrator answers No.
bool SaveAsking(const dos::DosPath& target, const dos::FileStamp* readStamp,
                const dos::DosPath* readPath,
                const std::function<void(const dos::FileStamp& seen)>& save);

// Right after a new definition's name is typed: when `target` exists, asks "<NAME> exists.
// Replace it when saving?" (titled `title`, No focused), so that no typing is lost to a No at
// the end. False for No: the caller asks for another name. Otherwise `agreed` is the file as
// it was at the answer (a stamp of no file when there is none); SaveAsking with it as the
// stamp read and `target` as the path read asks nothing more while the file stays so.
bool AskReplaceWhenSaving(const dos::DosPath& target, const std::string& title,
                          dos::FileStamp& agreed);
