// The program's own directory in DOS form, ending in a backslash: the base of every
// definition-file path (USERIDS\, DLOADS\). Start-up computes it.
#pragma once

#include <string>

extern std::string HomeDir;

// Sets HomeDir, adding the closing backslash when `dir` lacks one (tests).
void SetHomeDir(const std::string& dir);
