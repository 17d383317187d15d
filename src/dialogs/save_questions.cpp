#include "dialogs/save_questions.h"

#include "dialogs/message_box.h"
#include "dos/cp437.h"
#include "dos/folder_lock.h"
#include "dos/text_file.h"

bool AskSaveDefinition() {
  return AskYesNo(" Do you want to save\r this definition ?", "SAVE ?");
}

bool AskReplaceWhenSaving(const dos::FolderFile& target, const std::string& title,
                          dos::FileStamp& agreed) {
  if (dos::StampOf(target).Exists &&
      !AskYesNo(target.Shown() + " exists. Replace it when saving?", title, true))
    return false;
  // Taken at the answer: what the administrator agreed to replace.
  agreed = dos::StampOf(target);
  return true;
}

bool AskBeforeSaving(const std::string& name, dos::SaveQuestion question) {
  // Both can destroy work: Enter alone answers No.
  switch (question) {
    case dos::SaveQuestion::None:
      return true;
    case dos::SaveQuestion::Replace:
      return AskYesNo(name + " exists. Replace it?", "SAVE ?", true);
    case dos::SaveQuestion::Changed:
      return AskYesNo(name + " changed since it was read.\rSave over it?", "SAVE ?", true);
  }
  return false;
}

bool SaveAsking(const dos::FolderFile& target, const dos::FileStamp* readStamp, bool savesRead,
                const std::function<void(const dos::FileStamp& seen)>& save) {
  const std::string name = target.Shown();
  for (;;) {
    const dos::FileStamp now = dos::StampOf(target);
    if (!AskBeforeSaving(name, dos::QuestionBeforeSaving(now, readStamp, savesRead))) return false;
    // Never held while a question waits for the administrator.
    dos::FolderLock lock(*target.In);
    while (!lock.Take()) {
      if (!AskYesNo(dos::Utf8ToCp437(lock.BusyText("\r")) + ".\rTry again?", "SAVE ?"))
        return false;
    }
    try {
      save(now);
      return true;
    } catch (const dos::ChangedWhileSaving&) {
      // Changed while the question was open: ask about what is there now.
    }
  }
}
