// What a writing command tells of each file: a line on standard output ("created CLIENT7";
// with --dry-run "would create CLIENT7", a unified diff after it where one is asked), or with
// --json one list of {"id" or "dload", "action", "file"} objects (with "backup" and "diff"
// where they apply), written file by file.
#pragma once

#include <string>

#include "ctl/output.h"

struct WriteOptions {
  bool Json = false;
  bool DryRun = false;
  bool Diffs = false;  // a diff of each file (a dry run of every command but import and delete)
  bool ShowPasswords = false;
};

enum class WriteAction { Created, Replaced, Changed, Unchanged, Deleted, Refreshed };

class WriteReport {
 public:
  // `key`: "id" or "dload", what the names are.
  WriteReport(Output& out, const WriteOptions& options, const char* key);
  // Ends the JSON list, where one was begun and Close did not end it.
  ~WriteReport();
  WriteReport(const WriteReport&) = delete;
  WriteReport& operator=(const WriteReport&) = delete;

  // `file` as the shell names it; `diff` a unified diff (shown on a dry run only); `backup`
  // where a file taken out was kept.
  void Tell(const std::string& name, WriteAction action, const std::string& file,
            const std::string& diff = "", const std::string& backup = "");
  // Ends the list and the output: `status`, or EX_IOERR where the output failed.
  int Close(int status);

  const WriteOptions& Options() const { return options_; }

 private:
  void End();

  Output& out_;
  WriteOptions options_;
  const char* key_;
  JsonList list_;
  bool ended_ = false;
};

// "alice's backup folder": whose folder a backup went to.
std::string BackupFolderOwner();
