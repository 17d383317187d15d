/*
 * Each Tell is put out at once, as a text line or as one item of a JSON list, so nothing is held
 * back until the end. Close ends the list before it closes the output, and its result is the
 * command's exit status. The destructor may still write the list's end, so the Output must outlive
 * the report.
 */
#include "ctl/write_report.h"

#include <pwd.h>
#include <unistd.h>

namespace {

const char* Word(WriteAction action, bool dryRun) {
  switch (action) {
    case WriteAction::Created:
      return dryRun ? "would create" : "created";
    case WriteAction::Replaced:
      return dryRun ? "would replace" : "replaced";
    case WriteAction::Changed:
      return dryRun ? "would change" : "changed";
    case WriteAction::Unchanged:
      return "unchanged";
    case WriteAction::Deleted:
      return dryRun ? "would delete" : "deleted";
    case WriteAction::Refreshed:
      return dryRun ? "would refresh" : "refreshed";
  }
  return "";
}

}  // namespace

std::string BackupFolderOwner() {
  // The effective user counts; one without a passwd entry is told by number, as "uid 1001's backup
  // folder".
  const struct passwd* pw = getpwuid(geteuid());
  return (pw && pw->pw_name ? std::string(pw->pw_name) : "uid " + std::to_string(geteuid())) +
         "'s backup folder";
}

// The options are copied, but `key` is kept as a pointer: its text must outlive the report.
WriteReport::WriteReport(Output& out, const WriteOptions& options, const char* key)
    : out_(out), options_(options), key_(key), list_(out) {}

WriteReport::~WriteReport() {
  End();
}

void WriteReport::Tell(const std::string& name, WriteAction action, const std::string& file,
                       const std::string& diff, const std::string& backup) {
  const char* word = Word(action, options_.DryRun);
  const bool showDiff = options_.DryRun && options_.Diffs && !diff.empty();
  if (options_.Json) {
    nlohmann::ordered_json o;
    o[key_] = name;
    o["action"] = word;
    o["file"] = file;
    if (!backup.empty()) o["backup"] = backup;
    if (showDiff) o["diff"] = diff;
    list_.Add(o);
    return;
  }
  out_ << word << " " << name;
  if (!backup.empty()) out_ << ": kept in " << BackupFolderOwner() << ", " << backup;
  out_ << "\n";
  if (showDiff) out_ << diff;
}

void WriteReport::End() {
  // Close and the destructor both come here, and the flag keeps the second from writing another
  // "]". With no file told, JSON output is still a whole list, "[]".
  if (ended_ || !options_.Json) return;
  ended_ = true;
  list_.End();
  out_ << "\n";
}

int WriteReport::Close(int status) {
  End();
  return out_.Close(status);
}
