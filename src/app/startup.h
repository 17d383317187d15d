#pragma once
// The console's start-up: the home directory, the menus and the status line, the help file and
// the start message, then the application until the user quits.
#include <string>

#include "dos/paths.h"

// The directory of the program's path: everything up to and including its last backslash;
// of a host path, the host path of its directory.
std::string HomeDirOf(const std::string& programPath);
dos::DosPath HomeDirOf(const dos::DosPath& programPath);
// The menu bar and status line, declared through the registry.
void DeclareMenus();
std::string StartText();
// Runs the console on the screen already set up; returns when the user quits.
void RunConsole();
// The same with the definition files below homeDir.
void RunConsoleAt(const dos::DosPath& homeDir);
