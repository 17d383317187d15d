// The steps Create DLOAD and Edit existing DLOAD share: the directory specification, the two
// toggle passes, the directories on the client, the create question and the save.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "definitions/catalogue.h"
#include "dialogs/prompts.h"
#include "dos/file_stamp.h"
#include "dos/folder.h"

// Each step throws WizardCancelled when the administrator gives up.

// What a directory prompt starts with in Create DLOAD; left as it was, it means no answer.
inline constexpr char kUntouched[] = " ";

// The first five of `names` (of `total` files of one kind), a few to a line, then "and N
// more": lines of a box that names files, each line with a blank at both ends.
std::string NamedFiles(const std::vector<std::string>& names, size_t total);

// Asks for the directory specification (starting with `initial`) until it gives a catalogue;
// tells the files left out. `watch`: names whose fate the caller wants told.
CatalogueLeftOut AskDirectorySpec(const std::string& initial,
                                  const std::set<std::string>* watch = nullptr);

// The toggle pass of the files to include, then, after the catalogue is compacted, the pass
// of the key files. `keys`: names to mark before the second pass (what the file had).
void AskFilesAndKeys(const std::set<std::string>& keys = {});

// Source and destination on the client, each prompt starting with the given text, then the
// create question; `focusNoOnCreate` focuses "No" there (a file's "do not create" kept by
// Enter).
void AskClientSide(const std::string& source, const std::string& destination, bool focusNoOnCreate);

// "SAVE ?", then the DLOAD into `target` by the saving rules (asking before replacing a file
// not read, or, with `savesRead`, the file read when it changed since `readStamp`).
void AskSaveDload(const dos::FolderFile& target, const dos::FileStamp* readStamp, bool savesRead);
