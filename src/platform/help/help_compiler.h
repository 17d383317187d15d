#pragma once
// The help compiler: help source text in, help file bytes (the sparse-index form that
// THelpFile reads) out. Kept apart from the zemhelpc tool so tests call it directly.
//
// Source: ".topic Name[=number][, ...]" starts a topic (numbers count on from the previous
// one, starting at 3); lines starting with a blank are shown as they stand, other lines are
// wrapped; "{text}" and "{text:Name}" are cross-references, "{{" a literal brace; ";" starts
// a comment line. Names are matched without regard to case. Tabs are expanded to 8 columns
// and trailing blanks are dropped.
#include <string>
#include <string_view>
#include <vector>

struct THelpDiagnostic {
  int line = 0;  // 1-based source line
  bool warning = false;
  std::string message;
};

struct THelpCompileResult {
  bool ok = false;     // no errors: output holds the help file
  std::string output;  // the help file's bytes
  std::vector<THelpDiagnostic> diagnostics;
};

THelpCompileResult CompileHelpSource(std::string_view source);

// "FILE:LINE: message" or "FILE:LINE: warning: message".
std::string FormatHelpDiagnostic(const std::string& file, const THelpDiagnostic& d);
