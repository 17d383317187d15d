#include "dload/create_dload_wizard.h"

#include <string>

#include "dialogs/message_box.h"
#include "dialogs/prompts.h"
#include "dload/catalogue.h"
#include "dload/dload_file.h"
#include "dload/toggle_file_list.h"
#include "dos/search.h"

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

// Something matches the directory specification at all, files or subdirectories.
bool AnythingMatches(const std::string& spec) {
  dos::SearchRec rec;
  dos::FindFirst(spec, dos::Directory, rec);
  return dos::DosError == 0;
}

void AskDirectorySpec() {
  for (;;) {
    std::string& spec = Download.DirectorySpec;
    spec = PromptText(
        "Enter directory to distribute\r full definition ie. c:\\dos\\*.*\r"
        "allowing for wild cards",
        kUntouched, " Distribution Directory ", "directory");
    if (spec == kUntouched || spec == CancelMark) throw Cancelled{};
    if (AnythingMatches(spec)) {
      BuildCatalogue(spec);
      if (Catalogue.Count != 0) return;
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

  if (AskYesNo(" Do you want to save\r this definition ?", "SAVE ?")) WriteDloadFile();
}

}  // namespace

void CreateDloadWizard() {
  try {
    RunSteps();
  } catch (const Cancelled&) {
    ShowMessage(" DLOAD creation canceled ", "");
  }
}
