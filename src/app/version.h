#pragma once
#include <string>

// The program's name, version and notices, shown in the status line, start message and About box.
inline constexpr const char* ProgramName = "zemadm";
// ZEM_VERSION comes from the build (project() in CMakeLists.txt).
inline constexpr const char* ProgramVersion = ZEM_VERSION;
// The status line's caption has room for the short notice only.
inline constexpr const char* CopyrightNotice = "(c) 2026 The zemadm developers";
inline const std::string CopyrightLine = std::string("Copyright ") + CopyrightNotice;
inline constexpr const char* DocumentationLine = "Documentation: man zemadm, F1";
