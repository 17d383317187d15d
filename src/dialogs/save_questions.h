// Saving a definition the way every wizard saves it: asking first before writing over a file
// the wizard did not read, or over the file it read when that changed since; then writing it
// while holding its folder's lock.
#pragma once

#include <functional>
#include <string>

#include "dos/file_stamp.h"
#include "dos/folder.h"

// "SAVE ?": whether to save the definition the wizard has built. True for Yes.
bool AskSaveDefinition();

// Asks what `question` (dos::QuestionBeforeSaving) says of the file shown as `name`: "<NAME>
// exists. Replace it?" or "<NAME> changed since it was read. Save over it?", No focused. True
// to go on (no question, or Yes).
bool AskBeforeSaving(const std::string& name, dos::SaveQuestion question);

// Calls `save` with the stamp `target` had when the administrator agreed, holding the lock of
// its folder (the writer checks under it that the file is still so). Asks first as
// AskBeforeSaving does, by `readStamp` (the stamp of the file the wizard read, nullptr when it
// read none) and `savesRead` (the save goes back into that file); asks again when the file
// changes in between. Where another holds the lock after dos::LockWait, tells who and asks
// "Try again?". False, nothing written, when the administrator answers No. A link not
// followed ends the program with run-time error 5 (dos::RefusedLink), nothing written.
bool SaveAsking(const dos::FolderFile& target, const dos::FileStamp* readStamp, bool savesRead,
                const std::function<void(const dos::FileStamp& seen)>& save);

// Right after a new definition's name is typed: when `target` exists, asks "<NAME> exists.
// Replace it when saving?" (titled `title`, No focused), so that no typing is lost to a No at
// the end. False for No: the caller asks for another name. Otherwise `agreed` is the file as
// it was at the answer (a stamp of no file when there is none); SaveAsking with it as the
// stamp read, saving back into that file, asks nothing more while the file stays so.
bool AskReplaceWhenSaving(const dos::FolderFile& target, const std::string& title,
                          dos::FileStamp& agreed);
