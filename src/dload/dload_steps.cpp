#include "dload/dload_steps.h"

#include "definitions/dload_file.h"
#include "dialogs/message_box.h"
#include "dialogs/prompts.h"
#include "dialogs/save_questions.h"
#include "dload/toggle_file_list.h"

namespace {

const char* const kDirectoryNotFound =
    " Directory not found \rnote you must include\rfull definition i.e.\rc:\\dos\\*.exe";
const char* const kNoFilesSelected = " No files selected \r do you want to continue";
// What a directory prompt starts with in Create DLOAD; left as it was, it means no answer.
const char* const kUntouched = " ";

// Files whose names a DLOAD cannot hold are left out; the administrator is told before
// choosing among the rest.
void TellLeftOut(const CatalogueLeftOut& left) {
  const size_t n = left.NotDosNames.Count + left.CaseTwins.Count;
  if (n == 0) return;
  std::string text = " " + std::to_string(n) + (n == 1 ? " file" : " files") + " left out: ";
  if (left.NotDosNames.Count)
    text += "\r " + std::to_string(left.NotDosNames.Count) + " not named the DOS way (8.3) ";
  if (left.CaseTwins.Count)
    text += "\r " + std::to_string(left.CaseTwins.Count) + " differing only in case ";
  ShowMessage(text, " Files left out ");
}

// Toggle passes until something is marked, or the administrator gives up.
void MarkFiles(const std::string& message, const std::string& title) {
  for (;;) {
    ToggleFileList(message, title, "", CatalogueItem);
    if (Catalogue.SelectedCount != 0) return;
    if (!AskYesNo(kNoFilesSelected, "ERROR")) throw WizardCancelled{};
  }
}

// One blank is asked again; anything else, the empty text too, is taken.
void AskDirectory(std::string& field, const std::string& message, const std::string& title,
                  const std::string& missing, const std::string& initial) {
  for (;;) {
    field = PromptText(message, initial, title, "directory");
    if (field != kUntouched) break;
    ShowMessage(missing, "ERROR");
  }
  if (field == CancelMark) throw WizardCancelled{};
}

}  // namespace

CatalogueLeftOut AskDirectorySpec(const std::string& initial, const std::set<std::string>* watch) {
  for (;;) {
    std::string& spec = Download.DirectorySpec;
    spec = PromptText(
        "Enter directory to distribute\r full definition ie. c:\\dos\\*.*\r"
        "allowing for wild cards",
        initial, " Distribution Directory ", "directory");
    if (spec == kUntouched || spec == CancelMark) throw WizardCancelled{};
    // A search that matches nothing and one that matches no file give the same box: one
    // listing of the directory answers both (a large directory is read once, not twice).
    CatalogueLeftOut left = BuildCatalogue(spec, watch);
    if (Catalogue.Count != 0) {
      TellLeftOut(left);
      return left;
    }
    ShowMessage(kDirectoryNotFound, "");
  }
}

void AskFilesAndKeys(const std::set<std::string>& keys) {
  MarkFiles("Toggle files to include with enter or ok\r          when done select CONTinue",
            "Files");
  CompactCatalogue();
  Catalogue.SelectedCount = 0;
  for (int16_t i = 0; i < Catalogue.Count; ++i) {
    if (keys.count(CatalogueName(Catalogue.Entries[i]->Line))) {
      Catalogue.Entries[i]->Mark = SelectionMark;
      ++Catalogue.SelectedCount;
    }
  }
  MarkFiles("Toggle key file(s)  with enter or ok\r            when done select CONTinue",
            "KEY Files");
}

void AskClientSide(const std::string& source, const std::string& destination,
                   bool focusNoOnCreate) {
  AskDirectory(Download.SourceDirectory,
               "Enter directory where the\r distribution will originate\rfor the client",
               " SOURCE Directory ", " Please enter source directory", source);
  AskDirectory(Download.DestinationDirectory,
               "Enter directory where the\r distribution is to be sent\rfor the client",
               " DISTRIBUTION Directory ", " Please enter destination directory", destination);
  Download.CreateDirectory =
      AskYesNo("If the destination directory does\rnot exist do you want it created ?",
               "Destination directory ?", focusNoOnCreate);
}

void AskSaveDload(const dos::FolderFile& target, const dos::FileStamp* readStamp, bool savesRead) {
  if (!AskYesNo(" Do you want to save\r this definition ?", "SAVE ?")) return;
  SaveAsking(target, readStamp, savesRead,
             [&](const dos::FileStamp& seen) { WriteDloadFileTo(target, &seen); });
}
