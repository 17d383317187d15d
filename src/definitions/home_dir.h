// The program's own directory: the base of every definition-file path (USERIDS\, DLOADS\).
// Start-up sets it; it is kept as the host path of that very directory, so that a twin
// directory whose name differs only in case (or in characters CP437 lacks) is never used in
// its place.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "dos/folder.h"
#include "dos/paths.h"

extern dos::DosPath HomeDir;

// Sets HomeDir to `dir`: the host path of the directory it names when it exists (its text
// ending in a backslash), else `dir` as typed with a closing backslash (tests).
void SetHomeDir(const dos::DosPath& dir);

// The directory the running program lies in, as the host path of that very directory (exact
// spelling, whatever the program file is called): the HomeDir of both programs by default.
dos::DosPath ProgramDirectory();

// HomeDir followed by typed names: HomePath("USERIDS\\A.ID").
dos::DosPath HomePath(const std::string& typed);

// What a definition folder must allow: to be read, or besides to take a new file.
enum class FolderUse { Read, Write };

// Checks that HomeDir's `folder` (USERIDS, DLOADS) exists and, for writing, can take a new file;
// throws dos::RunError (3 when it is missing, 5 when it takes no new file) before a wizard asks
// anything.
void CheckDefinitionFolder(const std::string& folder, FolderUse use = FolderUse::Write);

// HomeDir's `folder` (USERIDS, DLOADS), opened: every name in it is opened beneath it. Throws
// dos::RunError (3 where it is missing).
std::shared_ptr<const dos::Folder> DefinitionFolder(const std::string& folder);

// The file the DOS name `typed` ("A.ID") stands for in `folder`: its exact spelling, else the
// first native name that shows as it, else the name as typed.
dos::FolderFile DefinitionFile(std::shared_ptr<const dos::Folder> folder, std::string_view typed);

// The file `path` names when it lies in HomeDir's `folder` (a twin of another case never
// answers for it); none where it lies elsewhere or the folder is missing.
std::optional<dos::FolderFile> FileInFolder(const std::string& folder, const dos::DosPath& path);

// Where `path` lies in HomeDir's `folder` and is a link not followed there: the text of the box
// that says so before anything is read ("A.ID\ris a symbolic link\r..."); "" otherwise.
std::string RefusedLinkMessage(const std::string& folder, const dos::DosPath& path);
