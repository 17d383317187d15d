#pragma once
// The program's name, version and notices, shown in the status line, start message and About box.
inline constexpr const char* ProgramName = "zemadm";
inline constexpr const char* ProgramVersion = "1.0";
inline constexpr const char* CopyrightLine = "Copyright (c) 2026 the zemadm authors";
inline constexpr const char* DocumentationLine = "Documentation: README.md and F1";
