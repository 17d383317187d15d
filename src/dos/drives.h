// The drive table, the current drive and each drive's current directory.
//
// C: is the native root "/" and always exists; other letters exist only when added (tests).
// Each drive keeps its own current directory; the program starts on C: in the directory the
// process was started in. Nothing here changes the process's own working directory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dos/paths.h"

namespace dos {

// Maps `letter` to the native directory `nativeDir` (made absolute); its current directory
// becomes its root.
void AddDrive(char letter, const std::string& nativeDir);

// Back to the start state: only C:, C: current, C:'s directory the process's working
// directory, no pending IOResult, DosError 0 (tests).
void ResetDosState();

bool DriveExists(char letter);
char CurrentDrive();

// drive: 0 the current drive, 1 A:, 2 B:, 3 C: ... Gives "C:\" for a root, "C:\SUB\DIR"
// otherwise, upper case; "X:\" for a drive that does not exist.
std::string GetDir(uint8_t drive);

// "X:" alone makes X current in its own current directory; a path changes its drive's
// directory and makes that drive current. Never throws: IOResult gives 0, 3 (path not found),
// 5 (a directory we may not read and search cannot be entered) or 15 (invalid drive). A
// failed ChDir changes nothing.
void ChDir(const DosPath& path);

// The current drive and directory as a host path: ChDir to it comes back to this very
// directory, never to a twin that differs only in case.
DosPath CurrentDirPath();

// The outcome of the last ChDir (0 when it succeeded or none was made since the last
// read); reading it clears it. A pending error affects nothing else.
int IOResult();

// For the path services: the native directory a drive is mapped to ("" for "/", else
// without a trailing "/"), and its current directory as native names below that root.
std::string DriveRoot(char letter);
const std::vector<std::string>& DriveCurrentDir(char letter);

}  // namespace dos
