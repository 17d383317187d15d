#pragma once
// The console's start-up: the home directory, the menus and the status line, the help file and
// the start message, then the application until the user quits.
#include <string>

#include "dos/paths.h"

// The menu bar and status line, declared through the registry.
void DeclareMenus();
std::string StartText();
// Runs the console on the screen already set up; returns when the user quits.
void RunConsole();
// The same with the definition files below homeDir.
void RunConsoleAt(const dos::DosPath& homeDir);
