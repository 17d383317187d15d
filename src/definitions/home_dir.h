// The program's own directory: the base of every definition-file path (USERIDS\, DLOADS\).
// Start-up sets it; it is kept as the host path of that very directory, so that a twin
// directory whose name differs only in case (or in characters CP437 lacks) is never used in
// its place.
#pragma once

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

// Checks that HomeDir's `folder` (USERIDS, DLOADS) exists and can take a new file; throws
// dos::RunError (3 when it is missing, 5 when it takes no new file) before a wizard asks
// anything.
void CheckDefinitionFolder(const std::string& folder);

// Where a wizard saves a file it read: back into that very file when it lies in HomeDir's
// `folder` (a twin of another case never answers for it), else `elsewhere`.
dos::DosPath SaveTargetIn(const std::string& folder, const dos::DosPath& read,
                          const dos::DosPath& elsewhere);
