// Many files of one folder saved at once, as safely as one (text_file.h) and with a few syncs
// for them all, not two for each.
//
// Every new content goes to a temporary file of its own beside its file (unpredictable name,
// O_EXCL | O_NOFOLLOW, mode 0600 while written; its final owner, group and mode set after the
// write); one syncfs makes them all durable; then each is renamed over its name, a new file
// never over one that came meanwhile and a file replaced only while it is the one looked at;
// one sync of the folder makes the renames last. At every moment each file is whole, old or
// new, and when Finish returns every one is on disk. The caller holds the folder's lock.
//
// Only a file the rename can stand for goes this way: a new one, or a regular file of the
// folder itself with one link whose owner, group and mode this saver can keep. The rest (a
// link inside the folder, several hard links, a group the saver is not in) is saved alone.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/file_stamp.h"
#include "dos/folder.h"
#include "dos/save_rules.h"

namespace dos {

class BatchReplace {
 public:
  explicit BatchReplace(std::shared_ptr<const Folder> folder);
  // Removes every temporary file not installed.
  ~BatchReplace();
  BatchReplace(const BatchReplace&) = delete;
  BatchReplace& operator=(const BatchReplace&) = delete;

  // Writes `bytes` into a temporary file that is to become `name` (a native name in the
  // folder). `expected` is that file as looked at (Exists false: there is none). Gives its
  // number for Install, or none where a rename cannot stand for that file: nothing is staged,
  // and the caller saves it alone. Throws RunError where the temporary file cannot be written.
  std::optional<size_t> Stage(const std::string& name, std::string_view bytes,
                              const FileStamp& expected, NewFileMode mode);
  // Makes every staged file durable at once (syncfs, its result checked). Throws RunError.
  void Sync();
  // Renames staged file `k` into place. Throws ChangedWhileSaving, nothing renamed, where the
  // file is no longer as it was looked at (or a new one's name is taken meanwhile); RunError
  // where the rename fails.
  void Install(size_t k);
  // Syncs the folder after the renames; throws RunError where that fails.
  void Finish();
  // Removes the temporary files not installed (a run that stops).
  void Discard();

  size_t size() const { return staged_.size(); }

 private:
  struct Staged {
    std::string Name, Temp;
    FileStamp Expected;
    bool Installed = false;
  };
  DosPath PathOf(const std::string& name) const;

  std::shared_ptr<const Folder> folder_;
  struct stat folderStat_ {};
  uid_t euid_ = 0;
  gid_t egid_ = 0;
  bool statted_ = false;
  std::vector<Staged> staged_;
};

}  // namespace dos
