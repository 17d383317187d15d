#include "dload/create_dload_wizard.h"

#include <string>

#include "definitions/catalogue.h"
#include "definitions/dload_file.h"
#include "definitions/home_dir.h"
#include "definitions/name_rules.h"
#include "dialogs/message_box.h"
#include "dialogs/prompts.h"
#include "dialogs/save_questions.h"
#include "dload/toggle_file_list.h"

namespace {

// Any step the administrator gives up; caught once, at the top.
struct Cancelled {};

const char* const kDirectoryNotFound =
    " Directory not found \rnote you must include\rfull definition i.e.\rc:\\dos\\*.exe";
const char* const kNoFilesSelected = " No files selected \r do you want to continue";
// What a directory prompt starts with; left as it was, it means no answer.
const char* const kUntouched = " ";

void AskName() {
  for (;;) {
    std::string& name = Download.DloadName;
    name = PromptName("Enter DLOAD name\r1-8 characters\rof A-Z, 1-9 & no spaces", "", "Name DLOAD",
                      "Name", "c");
    if (name.empty() || name == CancelMark) throw Cancelled{};
    UpperCaseInPlace(name);
    if (IsValidName(name)) return;
    ShowMessage(" Invalid DLOAD name \r it must contain \r A-Z, 1-9 and\r no spaces",
                " Invalid DLOAD ");
  }
}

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

void AskDirectorySpec() {
  for (;;) {
    std::string& spec = Download.DirectorySpec;
    spec = PromptText(
        "Enter directory to distribute\r full definition ie. c:\\dos\\*.*\r"
        "allowing for wild cards",
        kUntouched, " Distribution Directory ", "directory");
    if (spec == kUntouched || spec == CancelMark) throw Cancelled{};
    // A search that matches nothing and one that matches no file give the same box: one
    // listing of the directory answers both (a large directory is read once, not twice).
    const CatalogueLeftOut left = BuildCatalogue(spec);
    if (Catalogue.Count != 0) {
      TellLeftOut(left);
      return;
    }
    ShowMessage(kDirectoryNotFound, "");
  }
}

// Toggle passes until something is marked, or the administrator gives up.
void MarkFiles(const std::string& message, const std::string& title) {
  for (;;) {
    ToggleFileList(message, title, "", CatalogueItem);
    if (Catalogue.SelectedCount != 0) return;
    if (!AskYesNo(kNoFilesSelected, "ERROR")) throw Cancelled{};
  }
}

// One blank left as it was is asked again; anything else, the empty text too, is taken.
void AskDirectory(std::string& field, const std::string& message, const std::string& title,
                  const std::string& missing) {
  for (;;) {
    field = PromptText(message, kUntouched, title, "directory");
    if (field != kUntouched) break;
    ShowMessage(missing, "ERROR");
  }
  if (field == CancelMark) throw Cancelled{};
}

void RunSteps() {
  AskName();
  AskDirectorySpec();

  Catalogue.SelectedCount = 0;
  MarkFiles("Toggle files to include with enter or ok\r          when done select CONTinue",
            "Files");
  CompactCatalogue();
  Catalogue.SelectedCount = 0;
  MarkFiles("Toggle key file(s)  with enter or ok\r            when done select CONTinue",
            "KEY Files");

  AskDirectory(Download.SourceDirectory,
               "Enter directory where the\r distribution will originate\rfor the client",
               " SOURCE Directory ", " Please enter source directory");
  AskDirectory(Download.DestinationDirectory,
               "Enter directory where the\r distribution is to be sent\rfor the client",
               " DISTRIBUTION Directory ", " Please enter destination directory");

  Download.CreateDirectory =
      AskYesNo("If the destination directory does\rnot exist do you want it created ?",
               "Destination directory ?");

  if (AskYesNo(" Do you want to save\r this definition ?", "SAVE ?")) {
    const dos::DosPath target = DloadFilePath(Download.DloadName);
    SaveAsking(target, nullptr, nullptr,
               [&](const dos::FileStamp& seen) { WriteDloadFileTo(target, &seen); });
  }
}

}  // namespace

void CreateDloadWizard() {
  // A missing DLOADS, or one that takes no new file, ends the program before anything is typed.
  CheckDefinitionFolder("DLOADS");
  try {
    RunSteps();
  } catch (const Cancelled&) {
    ShowMessage(" DLOAD creation canceled ", "");
  }
}
