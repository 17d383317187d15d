#pragma once
// The program's name, version and notices, shown in the status line, start message and About box.
inline constexpr const char* ProgramName = "zemadm";
// ZEM_VERSION comes from the build (project() in CMakeLists.txt).
inline constexpr const char* ProgramVersion = ZEM_VERSION;
inline constexpr const char* CopyrightLine = "Copyright (c) 2026 The zemadm developers";
inline constexpr const char* DocumentationLine = "Documentation: man zemadm, F1";
