// zemhelpc: compiles help source into a help file, lists a help file's contexts, or shows one
// topic as the help viewer lays it out.
//
//   zemhelpc SOURCE OUTPUT.hlp
//   zemhelpc --list FILE.hlp
//   zemhelpc --show FILE.hlp CONTEXT [--width N]
#include <langinfo.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "dos/atomic_file.h"
#include "platform/drivers/terminal_glyphs.h"
#include "platform/help/help_compiler.h"
#include "platform/help/help_file.h"

namespace {

void Usage() {
  std::cerr << "usage: zemhelpc SOURCE OUTPUT.hlp\n"
               "       zemhelpc --list FILE.hlp\n"
               "       zemhelpc --show FILE.hlp CONTEXT [--width N]\n";
}

// Returns nullopt when the file cannot be opened or a read fails; an empty file is a success and
// gives an empty string.
std::optional<std::string> ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

int Compile(const std::string& source, const std::string& output) {
  const auto text = ReadWhole(source);
  if (!text) {
    std::cerr << "zemhelpc: cannot read " << source << ": " << std::strerror(errno) << "\n";
    return 1;
  }
  const THelpCompileResult r = CompileHelpSource(*text);
  // Diagnostics are printed whether or not the compilation succeeded; r.ok alone decides if the
  // output is written.
  for (const THelpDiagnostic& d : r.diagnostics)
    std::cerr << FormatHelpDiagnostic(source, d) << "\n";
  if (!r.ok) return 1;
  // Replaced whole or not at all: a failed run never leaves a partial file.
  if (!dos::ReplaceFile(output, r.output, 0644)) {
    std::cerr << "zemhelpc: cannot write " << output << ": " << std::strerror(errno) << "\n";
    return 1;
  }
  return 0;
}

// Help text is CP437: shown as the console shows it, Unicode in a UTF-8 locale, else ASCII.
std::string Shown(std::string_view cp437) {
  // Asked once, at the first call, so main has to set the locale before anything is shown.
  static const bool utf8 = std::string_view(nl_langinfo(CODESET)) == "UTF-8";
  std::string out;
  // One CP437 byte may become several bytes, so columns have to be counted before this conversion.
  for (unsigned char c : cp437) out += GlyphBytes(c, utf8);
  return out;
}

// Prints its own message before it returns nullptr, so callers only have to return 1. The file is
// read into memory whole, and the THelpFile owns the stream over it.
std::unique_ptr<THelpFile> OpenHelp(const std::string& path) {
  const auto bytes = ReadWhole(path);
  if (!bytes) {
    std::cerr << "zemhelpc: cannot read " << path << ": " << std::strerror(errno) << "\n";
    return nullptr;
  }
  auto file = std::make_unique<THelpFile>(std::make_unique<TMemoryStream>(*bytes));
  if (file->GetForm() == THelpFile::Form::None) {
    std::cerr << "zemhelpc: " << path << " is not a help file (or its index is damaged)\n";
    return nullptr;
  }
  return file;
}

int List(const std::string& path) {
  auto file = OpenHelp(path);
  if (!file) return 1;
  std::printf("context  position  first line\n");
  for (const THelpIndex::Entry& e : file->Index().Entries()) {
    // A topic that cannot be read gets a note in place of its first line, and the listing goes on
    // with the next entry.
    auto topic = file->ReadTopic(e.Position);
    std::string first = topic ? "" : "(unreadable topic)";
    // Stops at the first line that is not just blanks. If there is none, the last line read is
    // kept; a topic without lines leaves the text empty.
    for (int i = 0; topic && i < topic->NumLines(255); ++i) {
      first = topic->GetLine(i, 255);
      if (first.find_first_not_of(' ') != std::string::npos) break;
    }
    // Drops the indent, so "   Menus" is listed as "Menus". A line of blanks alone has no such
    // position and is left as it is.
    if (const size_t b = first.find_first_not_of(' '); b != std::string::npos) first.erase(0, b);
    std::printf("%7u  %8d  %s\n", static_cast<unsigned>(e.Context), static_cast<int>(e.Position),
                Shown(first).c_str());
  }
  return 0;
}

int Show(const std::string& path, const std::string& contextArg, int width) {
  char* end = nullptr;
  const long ctx = std::strtol(contextArg.c_str(), &end, 10);
  // An empty argument is tested for itself, since strtol leaves end on its final zero as after a
  // good number. "12x" stops at the x. The range keeps the cast to uint16_t exact: 65536 would
  // otherwise turn into context 0.
  if (contextArg.empty() || *end != '\0' || ctx < 0 || ctx > 0xFFFF) {
    std::cerr << "zemhelpc: invalid context '" << contextArg << "'\n";
    return 1;
  }
  auto file = OpenHelp(path);
  if (!file) return 1;
  auto topic = file->GetTopic(static_cast<uint16_t>(ctx));
  // The lines between bars, padded to the width; then where each cross-reference lands.
  const std::string edge(static_cast<size_t>(width), '-');
  std::printf("+%s+\n", edge.c_str());
  for (int i = 0; i < topic->NumLines(width); ++i) {
    std::string line = topic->GetLine(i, width);
    // Padded while a byte is still a column; after Shown the size of a UTF-8 line no longer tells
    // its width.
    if (static_cast<int>(line.size()) < width) line.resize(static_cast<size_t>(width), ' ');
    std::printf("|%s|\n", Shown(line).c_str());
  }
  std::printf("+%s+\n", edge.c_str());
  for (int i = 0; i < topic->GetNumCrossRefs(); ++i) {
    TPoint loc;
    uint8_t len = 0;
    uint16_t target = 0;
    topic->GetCrossRef(i, width, loc, len, target);
    const std::string line = topic->GetLine(loc.y, width);
    // The start is held to the line's length, because substr throws when it begins past the end; a
    // length reaching too far is merely cut.
    const std::string text = line.substr(std::min(line.size(), static_cast<size_t>(loc.x)), len);
    std::printf("[%d] line %d col %d len %u -> %s  \"%s\"\n", i + 1, loc.y + 1, loc.x + 1,
                static_cast<unsigned>(len),
                target == hcUnresolved ? "unresolved" : std::to_string(target).c_str(),
                Shown(text).c_str());
  }
  return 0;
}

int Main(int argc, char** argv) {
  // A missing argument becomes an empty string, which matches no option and falls through to the
  // usage text.
  const std::string a1 = argc > 1 ? argv[1] : "";
  if (a1 == "--list" && argc == 3) return List(argv[2]);
  // Four arguments, or six: the width option and its number come only as a pair.
  if (a1 == "--show" && (argc == 4 || argc == 6)) {
    int width = 46;
    if (argc == 6) {
      char* end = nullptr;
      const long w = std::strtol(argv[5], &end, 10);
      // An empty number parses as 0 and is refused by w < 1, so it needs no test of its own here.
      if (std::string(argv[4]) != "--width" || *end != '\0' || w < 1 || w > 1000) {
        Usage();
        return 1;
      }
      width = static_cast<int>(w);
    }
    return Show(argv[2], argv[3], width);
  }
  // Tests for a leading "--", so a mistyped option brings up the usage text and is not taken for
  // the name of a source file.
  if (argc == 3 && a1.rfind("--", 0) != 0) return Compile(argv[1], argv[2]);
  Usage();
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Takes the character set from the environment; without this call the program stays in the "C"
  // locale and Shown would not find UTF-8.
  std::setlocale(LC_CTYPE, "");
  try {
    return Main(argc, argv);
  } catch (const std::exception& e) {
    // No memory, say: one line, not an abort.
    std::fprintf(stderr, "zemhelpc: %s\n", e.what());
    return 1;
  }
}
