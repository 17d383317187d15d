#include "dload/edit_dload_wizard.h"

#include <set>
#include <string>
#include <vector>

#include "definitions/catalogue.h"
#include "definitions/dload_file.h"
#include "definitions/dload_refresh.h"
#include "definitions/home_dir.h"
#include "definitions/name_rules.h"
#include "dialogs/message_box.h"
#include "dialogs/prompts.h"
#include "dialogs/step_help.h"
#include "dload/dload_steps.h"
#include "dos/drives.h"
#include "dos/run_error.h"
#include "filedlg/file_open_dialog.h"

namespace {

void ShowCancelled() {
  ShowMessage(" DLOAD edit canceled ", "");
}

// Names in one box the listed files the catalogue no longer holds, by why, and those that take
// a new size and date.
void TellListedFiles(const ListedFilesFate& fate) {
  std::string text;
  auto part = [&](const std::vector<std::string>& names, const std::string& why) {
    if (names.empty()) return;
    text += std::string(text.empty() ? "" : "\r") + " " + std::to_string(names.size()) + why +
            " \r" + NamedFiles(names, names.size());
  };
  part(fate.Gone, " gone from the directory:");
  part(fate.LeftOut, " left out (not DOS names, or case twins):");
  part(fate.BeyondLimit, " beyond the first 512:");
  if (!text.empty()) text += "\r They leave the DLOAD when it is saved. ";
  part(fate.Changed, fate.Changed.size() == 1 ? " listed file takes its new size and date:"
                                              : " listed files take their new size and date:");
  if (!text.empty()) ShowLongMessage(text, " DLOAD ");
}

void RunSteps(const DloadFileContents& read) {
  const std::set<std::string> listed = ListedNames(read, false);
  const CatalogueLeftOut left = AskDirectorySpec(read.Definition.DirectorySpec, &listed);
  TellListedFiles(MatchListedFiles(read, left));
  AskFilesAndKeys(ListedNames(read, true));
  AskClientSide(read.Definition.SourceDirectory, read.Definition.DestinationDirectory,
                !read.Definition.CreateDirectory);
  // Back into the very file read where it lies in DLOADS, else into the DLOAD's own file there.
  AskSaveDload(read.File ? *read.File : DloadFile(Download.DloadName), &read.Stamp,
               read.File.has_value());
}

}  // namespace

void EditDloadWizard() {
  StepHelpScope help;
  SetStepHelp(hcEditDloadFile);
  // The dialog starts in DLOADS; the directory must exist, as for every DLOAD file.
  const dos::DosPath dloads = HomePath("DLOADS");
  dos::ChDir(dloads);
  if (int err = dos::IOResult()) throw dos::RunError(err, dloads.Text());
  const dos::DosPath chosen = OpenFileDialog("*.dld", "DLOAD to edit", false);
  dos::ChDir(HomeDir);
  (void)dos::IOResult();

  if (chosen.empty()) return ShowCancelled();
  if (chosen.Text().back() == '\\') return;  // OK without a file: nothing to edit

  const std::string fileName = chosen.ShownName();
  Download = DownloadDefinition{};
  Download.DloadName = fileName.size() > 4 ? fileName.substr(0, fileName.size() - 4) : "";
  if (!IsValidDloadName(Download.DloadName)) {
    const std::string& name = Download.DloadName;
    return ShowMessage(
        fileName + "\ris no valid DLOAD file name:\r" +
            (IsDeviceName(name) ? name + " is a DOS device" : std::string(kNameRule)),
        " Invalid DLOAD ");
  }
  // A link in DLOADS that leads out of it is never read (nor saved over).
  const std::string refused = RefusedLinkMessage("DLOADS", chosen);
  if (!refused.empty()) return ShowMessage(refused, " Invalid DLOAD ");
  const ReadResult<DloadFileContents> read = ReadDloadFile(chosen);
  if (!read) {
    return ShowMessage(fileName + " is not a DLOAD\ras the console writes it:\r" + read.Why(),
                       " Invalid DLOAD ");
  }
  try {
    RunSteps(*read);
  } catch (const WizardCancelled&) {
    ShowCancelled();
  }
}
