#include "definitions/dload_file.h"

#include "definitions/catalogue.h"
#include "definitions/home_dir.h"
#include "dos/paths.h"
#include "dos/text_file.h"

#include <cstdint>
#include <cstring>
#include <sstream>

#include "definitions/name_rules.h"

DownloadDefinition Download;

std::string FormatLong(int64_t value) {
  return std::to_string(value);
}

namespace {

// The definition lines' labels as the console writes them.
constexpr const char* kDirectorySpecLabel = "original selected directory = ";
constexpr const char* kSourceLabel = "source directory to distribute = ";
constexpr const char* kDestinationLabel = "destination of distribution = ";

}  // namespace

dos::FolderFile DloadFile(const std::string& name) {
  return DefinitionFile(DefinitionFolder("DLOADS"), name + ".DLD");
}

void WriteDloadFile() {
  WriteDloadFileTo(DloadFile(Download.DloadName), nullptr);
}

std::vector<std::string> DloadFileLines() {
  const DownloadDefinition& d = Download;
  std::vector<std::string> lines;
  lines.push_back("*******  ZEMPRAL Down LOAD file for " + d.DloadName + " *******");
  lines.push_back(kDirectorySpecLabel + d.DirectorySpec);
  lines.push_back(kSourceLabel + d.SourceDirectory);
  lines.emplace_back(d.CreateDirectory ? "create directory" : "do not create directory");
  lines.push_back(kDestinationLabel + d.DestinationDirectory);
  // 64-bit: a 32-bit total turns negative past 2 GiB.
  int64_t total = 0;
  for (int16_t i = 0; i < Catalogue.Count; ++i) {
    total += CatalogueLineSize(Catalogue.Entries[i]->Line);
  }
  lines.push_back("required space=" + FormatLong(total) + " of " + std::to_string(Catalogue.Count) +
                  " files");
  lines.emplace_back("");
  for (int16_t i = 0; i < Catalogue.Count; ++i) {
    const CatalogueEntry& e = *Catalogue.Entries[i];
    lines.push_back((e.Mark == ' ' ? "   " : " K ") + e.Line);
  }
  return lines;
}

void WriteDloadFileTo(const dos::FolderFile& target, const dos::FileStamp* expected) {
  dos::TextWriter out(target);
  for (const std::string& line : DloadFileLines()) out.WriteLine(line);
  out.Close(expected);
  EmptyCatalogue();
}

namespace {

// Upper case (a-z), runs of blanks as one, no blanks at either end: how a hand edit may differ
// from what the console wrote.
std::string Normalized(std::string s) {
  UpperCaseInPlace(s);
  std::string out;
  for (char c : s) {
    if (c == ' ' || c == '\t') {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> words;
  std::istringstream in(s);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

bool AllDigits(const std::string& s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// "label = value": the value of a line whose label is `label` (compared normalised); false
// when the line has another label. The value keeps its own case; blanks around it go.
bool LabelledValue(const std::string& line, const std::string& label, std::string& value) {
  size_t eq = line.find('=');
  if (eq == std::string::npos || Normalized(line.substr(0, eq)) != label) return false;
  value = line.substr(eq + 1);
  value.erase(0, value.find_first_not_of(" \t"));
  value.erase(value.find_last_not_of(" \t") + 1);
  return true;
}

// A DOS 8.3 name, as the catalogue takes them, and a size, a date and a time.
bool ValidFields(const std::string& name, const std::vector<std::string>& w) {
  const std::string &size = w[0], &date = w[1], &time = w[2];
  const size_t colon = time.find(':');
  return dos::IsShortDosName(name) && AllDigits(size) && size.size() <= 18 && date.size() == 8 &&
         date[2] == '-' && date[5] == '-' &&
         AllDigits(date.substr(0, 2) + date.substr(3, 2) + date.substr(6)) &&
         colon != std::string::npos && colon >= 1 && colon <= 2 && time.size() == colon + 3 &&
         AllDigits(time.substr(0, colon) + time.substr(colon + 1));
}

// The name ("BASE" or "BASE.EXT") and the size, date and time of a catalogue line. By its
// columns where they fit, since a size of nine digits or more meets the extension; else by
// words, as a hand edit may space them. False when neither gives a valid file.
bool SplitCatalogueLine(const std::string& line, std::string& name,
                        std::vector<std::string>& tail) {
  auto trimmed = [](std::string s) {
    s.erase(s.find_last_not_of(" \t") + 1);
    return s;
  };
  constexpr size_t kSize = kCatalogueNameField + kCatalogueExtField;
  if (line.size() > kSize && line[kCatalogueNameField - 1] == ' ' && line[0] != ' ') {
    const std::string base = trimmed(line.substr(0, kCatalogueNameField - 1));
    const std::string ext = trimmed(line.substr(kCatalogueNameField, kCatalogueExtField));
    tail = Words(line.substr(kSize));
    name = ext.empty() ? base : base + "." + ext;
    if (tail.size() == 3 && base.find('.') == std::string::npos && ValidFields(name, tail))
      return true;
  }
  std::vector<std::string> w = Words(line);
  if (w.size() != 4 && w.size() != 5) return false;
  if (w.size() == 5 && w[0].find('.') != std::string::npos) return false;
  name = w.size() == 5 ? w[0] + "." + w[1] : w[0];
  tail.assign(w.end() - 3, w.end());
  return ValidFields(name, tail);
}

// A file line: " K " or three blanks, then the catalogue line. False when it is none.
bool ParseFileLine(const std::string& line, ListedFile& f) {
  size_t first = line.find_first_not_of(" \t");
  if (first == std::string::npos) return false;
  f.Key = first <= 1 && (line[first] == 'K' || line[first] == 'k') &&
          (first + 1 == line.size() || line[first + 1] == ' ' || line[first + 1] == '\t');
  // As written: the catalogue line from column 4; a hand edit: whatever follows the key.
  const bool written =
      line.size() > 3 && line[0] == ' ' && line[2] == ' ' && (f.Key ? first == 1 : first >= 3);
  std::string name;
  std::vector<std::string> w;
  if (!(written && SplitCatalogueLine(line.substr(3), name, w)) &&
      !SplitCatalogueLine(f.Key ? line.substr(first + 1) : line, name, w))
    return false;
  UpperCaseInPlace(name);
  f.Name = name;
  f.Size = std::stoll(w[0]);
  f.Details = w[0] + " " + w[1] + " " + w[2];
  return true;
}

std::string Quoted(const std::string& s) {
  return "\"" + s + "\"";
}

}  // namespace

std::string CatalogueDetails(const std::string& line) {
  std::string name;
  std::vector<std::string> w;
  if (!SplitCatalogueLine(line, name, w)) return "";
  return w[0] + " " + w[1] + " " + w[2];
}

std::string CatalogueIsoTime(const std::string& details) {
  const std::vector<std::string> w = Words(details);
  if (w.size() != 3 || w[1].size() != 8) return "";
  const std::string& date = w[1];
  std::string time = w[2];
  if (time.size() == 4) time.insert(0, "0");
  // Two digits of the year, as DOS dates run from 1980: 80 to 99 are 19YY, 00 to 79 20YY.
  const int yy = std::stoi(date.substr(6, 2));
  return std::to_string(yy >= 80 ? 1900 + yy : 2000 + yy) + "-" + date.substr(0, 2) + "-" +
         date.substr(3, 2) + "T" + time + ":00";
}

std::string CatalogueName(const std::string& line) {
  std::string name;
  std::vector<std::string> w;
  return SplitCatalogueLine(line, name, w) ? name : "";
}

namespace {

ReadResult<DloadFileContents> ReadDloadLines(dos::TextReader& in) {
  DloadFileContents out;
  out.Stamp = in.Stamp();
  std::vector<std::string> lines;
  size_t firstCut = SIZE_MAX;
  for (std::string line; in.ReadLine(line);) {
    if (in.LastLineCut() && firstCut == SIZE_MAX) firstCut = lines.size();
    lines.push_back(line);
  }
  in.Close();
  auto wrong = [](const std::string& why) { return ReadResult<DloadFileContents>::Failure(why); };
  auto lineNo = [](size_t i) { return "line " + std::to_string(i + 1); };
  // What a line cannot hold would be lost, or cut at the next save.
  auto tooLong = [&](size_t i) {
    return lineNo(i) + " is longer than the " + std::to_string(dos::kMaxLineLength) +
           " characters a line holds";
  };
  if (firstCut != SIZE_MAX) return wrong(tooLong(firstCut));
  if (lines.empty()) return wrong("the file is empty");
  DownloadDefinition& d = out.Definition;
  const std::string header = Normalized(lines[0]);
  const std::string start = "******* ZEMPRAL DOWN LOAD FILE FOR ", end = " *******";
  if (header.size() < start.size() + end.size() || header.compare(0, start.size(), start) != 0 ||
      header.compare(header.size() - end.size(), end.size(), end) != 0)
    return wrong(lineNo(0) + " is no DLOAD header");
  if (lines.size() < 7)
    return wrong("the file ends at line " + std::to_string(lines.size()) +
                 ", before its file lines");
  const struct {
    size_t Line;
    const char* Label;
    const char* Written;
    std::string* Value;
  } labelled[] = {{1, "ORIGINAL SELECTED DIRECTORY", kDirectorySpecLabel, &d.DirectorySpec},
                  {2, "SOURCE DIRECTORY TO DISTRIBUTE", kSourceLabel, &d.SourceDirectory},
                  {4, "DESTINATION OF DISTRIBUTION", kDestinationLabel, &d.DestinationDirectory}};
  for (const auto& l : labelled) {
    if (!LabelledValue(lines[l.Line], l.Label, *l.Value))
      return wrong(lineNo(l.Line) + " is not " + Quoted(std::string(l.Label) + " = ..."));
    if (std::strlen(l.Written) + l.Value->size() > dos::kMaxLineLength)
      return wrong(tooLong(l.Line));
  }
  const std::string create = Normalized(lines[3]);
  if (create == "CREATE DIRECTORY") {
    d.CreateDirectory = true;
  } else if (create != "DO NOT CREATE DIRECTORY") {
    return wrong(lineNo(3) + " is neither \"create directory\" nor \"do not create directory\"");
  }
  std::string space;
  const bool labelled6 = LabelledValue(lines[5], "REQUIRED SPACE", space);
  const std::vector<std::string> sw = Words(Normalized(space));
  if (!labelled6 || sw.size() != 4 || !AllDigits(sw[0]) || sw[0].size() > 18 || sw[1] != "OF" ||
      !AllDigits(sw[2]) || sw[2].size() > 9 || (sw[3] != "FILES" && sw[3] != "FILE"))
    return wrong(lineNo(5) + " is not \"required space=<bytes> of <count> files\"");
  out.RequiredSpace = std::stoll(sw[0]);
  out.FileCount = std::stoll(sw[2]);
  if (!Normalized(lines[6]).empty()) return wrong(lineNo(6) + " is not empty");
  for (size_t i = 7; i < lines.size(); ++i) {
    if (Normalized(lines[i]).empty() && i + 1 == lines.size()) break;  // a blank last line
    ListedFile f;
    if (!ParseFileLine(lines[i], f)) return wrong(lineNo(i) + " is no file line");
    out.Files.push_back(std::move(f));
  }
  return out;
}

}  // namespace

ReadResult<DloadFileContents> ReadDloadFile(const dos::DosPath& path) {
  if (auto file = FileInFolder("DLOADS", path)) return ReadDloadFile(*file);
  dos::TextReader in(path);
  ReadResult<DloadFileContents> read = ReadDloadLines(in);
  // Known once the file has been read.
  if (read) read->Opened = in.Opened();
  return read;
}

ReadResult<DloadFileContents> ReadDloadFile(const dos::FolderFile& file, std::string* bytes) {
  dos::TextReader in(file);
  in.KeepBytes(bytes);
  ReadResult<DloadFileContents> read = ReadDloadLines(in);
  if (read) read->File = file;
  return read;
}

void ResetDownloadDefinition() {
  Download = DownloadDefinition{};
}
