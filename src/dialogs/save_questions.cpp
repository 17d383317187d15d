#include "dialogs/save_questions.h"

#include "dialogs/message_box.h"

bool AskReplaceWhenSaving(const dos::DosPath& target, const std::string& title,
                          dos::FileStamp& agreed) {
  if (dos::StampOf(target).Exists &&
      !AskYesNo(target.ShownName() + " exists. Replace it when saving?", title, true))
    return false;
  // Taken at the answer: what the administrator agreed to replace.
  agreed = dos::StampOf(target);
  return true;
}

bool SaveAsking(const dos::DosPath& target, const dos::FileStamp* readStamp,
                const dos::DosPath* readPath,
                const std::function<void(const dos::FileStamp& seen)>& save) {
  const bool savesRead = readPath && *readPath == target;
  const std::string name = target.ShownName();
  for (;;) {
    const dos::FileStamp now = dos::StampOf(target);
    switch (dos::QuestionBeforeSaving(now, readStamp, savesRead)) {
      case dos::SaveQuestion::None:
        break;
      case dos::SaveQuestion::Replace:
        if (!AskYesNo(name + " exists. Replace it?", "SAVE ?")) return false;
        break;
      case dos::SaveQuestion::Changed:
        if (!AskYesNo(name + " changed since it was read.\rSave over it?", "SAVE ?")) return false;
        break;
    }
    try {
      save(now);
      return true;
    } catch (const dos::ChangedWhileSaving&) {
      // Changed again while the question was open: ask about what is there now.
    }
  }
}
