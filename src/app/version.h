#pragma once
#include <string>

// The program's name, version and notices, shown in the status line, start message and About box.
inline constexpr const char* kProgramName = "zemadm";
// ZEM_VERSION comes from the build (project() in CMakeLists.txt).
inline constexpr const char* kProgramVersion = ZEM_VERSION;
// The status line's caption has room for the short notice only.
inline constexpr const char* kCopyrightNotice = "(c) 2026 The zemadm developers";
inline const std::string kCopyrightLine = std::string("Copyright ") + kCopyrightNotice;
inline constexpr const char* kDocumentationLine = "Documentation: man zemadm, F1";
