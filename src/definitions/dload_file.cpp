#include "definitions/dload_file.h"

#include "definitions/catalogue.h"
#include "definitions/home_dir.h"
#include "dos/text_file.h"

#include <sstream>

#include "definitions/name_rules.h"

DownloadDefinition Download;

std::string FormatLong(int64_t value) {
  return std::to_string(value);
}

dos::DosPath DloadFilePath(const std::string& name) {
  return HomePath("DLOADS\\" + name + ".DLD");
}

void WriteDloadFile() {
  WriteDloadFileTo(DloadFilePath(Download.DloadName), nullptr);
}

void WriteDloadFileTo(const dos::DosPath& target, const dos::FileStamp* expected) {
  const DownloadDefinition& d = Download;
  dos::TextWriter out(target);
  out.WriteLine("*******  ZEMPRAL Down LOAD file for " + d.DloadName + " *******");
  out.WriteLine("original selected directory = " + d.DirectorySpec);
  out.WriteLine("source directory to distribute = " + d.SourceDirectory);
  out.WriteLine(d.CreateDirectory ? "create directory" : "do not create directory");
  out.WriteLine("destination of distribution = " + d.DestinationDirectory);
  // 64-bit: a 32-bit total turns negative past 2 GiB.
  int64_t total = 0;
  for (int16_t i = 0; i < Catalogue.Count; ++i) {
    total += CatalogueLineSize(Catalogue.Entries[i]->Line);
  }
  out.WriteLine("required space=" + FormatLong(total) + " of " + std::to_string(Catalogue.Count) +
                " files");
  out.WriteLine("");
  for (int16_t i = 0; i < Catalogue.Count; ++i) {
    const CatalogueEntry& e = *Catalogue.Entries[i];
    out.WriteLine((e.Mark == ' ' ? "   " : " K ") + e.Line);
  }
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

// A file line: " K " or three blanks, then the catalogue line. False when it is none.
bool ParseFileLine(const std::string& line, ListedFile& f) {
  size_t first = line.find_first_not_of(" \t");
  if (first == std::string::npos) return false;
  std::string rest = line;
  f.Key = first <= 1 && (line[first] == 'K' || line[first] == 'k') &&
          (first + 1 == line.size() || line[first + 1] == ' ' || line[first + 1] == '\t');
  if (f.Key) rest = line.substr(first + 1);
  std::vector<std::string> w = Words(rest);
  if (w.size() != 4 && w.size() != 5) return false;
  const std::string& time = w[w.size() - 1];
  const std::string& date = w[w.size() - 2];
  const std::string& size = w[w.size() - 3];
  const size_t colon = time.find(':');
  if (!AllDigits(size) || size.size() > 18 || date.size() != 8 || date[2] != '-' ||
      date[5] != '-' || !AllDigits(date.substr(0, 2) + date.substr(3, 2) + date.substr(6)) ||
      colon == std::string::npos || colon < 1 || colon > 2 || time.size() != colon + 3 ||
      !AllDigits(time.substr(0, colon) + time.substr(colon + 1)))
    return false;
  // A DOS name: up to 8 characters, an extension of up to 3.
  if (w[0].size() > 8 || (w.size() == 5 && w[1].size() > 3)) return false;
  std::string name = w[0];
  UpperCaseInPlace(name);
  if (w.size() == 5) {
    std::string ext = w[1];
    UpperCaseInPlace(ext);
    name += "." + ext;
  }
  f.Name = name;
  f.Size = std::stoll(size);
  f.Details = size + " " + date + " " + time;
  return true;
}

std::string Quoted(const std::string& s) {
  return "\"" + s + "\"";
}

}  // namespace

std::string CatalogueDetails(const std::string& line) {
  std::vector<std::string> w = Words(line);
  if (w.size() < 3) return "";
  return w[w.size() - 3] + " " + w[w.size() - 2] + " " + w[w.size() - 1];
}

std::string CatalogueName(const std::string& line) {
  std::vector<std::string> w = Words(line);
  if (w.size() == 5) return w[0] + "." + w[1];
  return w.empty() ? "" : w[0];
}

std::string ReadDloadFile(const dos::DosPath& path, DloadFileContents& out) {
  out = DloadFileContents{};
  dos::TextReader in(path);
  out.Stamp = in.Stamp();
  out.Opened = in.Opened();
  std::vector<std::string> lines;
  for (std::string line; in.ReadLine(line);) lines.push_back(line);
  in.Close();
  auto lineNo = [](size_t i) { return "line " + std::to_string(i + 1); };
  if (lines.empty()) return "the file is empty";
  DownloadDefinition& d = out.Definition;
  const std::string header = Normalized(lines[0]);
  const std::string start = "******* ZEMPRAL DOWN LOAD FILE FOR ", end = " *******";
  if (header.size() < start.size() + end.size() || header.compare(0, start.size(), start) != 0 ||
      header.compare(header.size() - end.size(), end.size(), end) != 0)
    return lineNo(0) + " is no DLOAD header";
  if (lines.size() < 7)
    return "the file ends at line " + std::to_string(lines.size()) + ", before its file lines";
  const struct {
    size_t line;
    const char* label;
    std::string* value;
  } labelled[] = {{1, "ORIGINAL SELECTED DIRECTORY", &d.DirectorySpec},
                  {2, "SOURCE DIRECTORY TO DISTRIBUTE", &d.SourceDirectory},
                  {4, "DESTINATION OF DISTRIBUTION", &d.DestinationDirectory}};
  for (const auto& l : labelled) {
    if (!LabelledValue(lines[l.line], l.label, *l.value))
      return lineNo(l.line) + " is not " + Quoted(std::string(l.label) + " = ...");
  }
  const std::string create = Normalized(lines[3]);
  if (create == "CREATE DIRECTORY") {
    d.CreateDirectory = true;
  } else if (create != "DO NOT CREATE DIRECTORY") {
    return lineNo(3) + " is neither \"create directory\" nor \"do not create directory\"";
  }
  std::string space;
  const bool labelled6 = LabelledValue(lines[5], "REQUIRED SPACE", space);
  const std::vector<std::string> sw = Words(Normalized(space));
  if (!labelled6 || sw.size() != 4 || !AllDigits(sw[0]) || sw[0].size() > 18 || sw[1] != "OF" ||
      !AllDigits(sw[2]) || sw[2].size() > 9 || (sw[3] != "FILES" && sw[3] != "FILE"))
    return lineNo(5) + " is not \"required space=<bytes> of <count> files\"";
  out.RequiredSpace = std::stoll(sw[0]);
  out.FileCount = std::stoll(sw[2]);
  if (!Normalized(lines[6]).empty()) return lineNo(6) + " is not empty";
  for (size_t i = 7; i < lines.size(); ++i) {
    if (Normalized(lines[i]).empty() && i + 1 == lines.size()) break;  // a blank last line
    ListedFile f;
    if (!ParseFileLine(lines[i], f)) return lineNo(i) + " is no file line";
    out.Files.push_back(std::move(f));
  }
  return "";
}

void ResetDownloadDefinition() {
  Download = DownloadDefinition{};
}
