/*
 * Holds the dialogs that fill Download and the catalogue, in the order the wizards call them:
 * directory, files and keys, client side, save. Each answer goes straight into those globals, so a
 * later step works on what an earlier one left. Giving up a prompt or a toggle pass throws
 * WizardCancelled out of the whole run, with the answers so far still in Download.
 */
#include "dload/dload_steps.h"

#include <algorithm>

#include "definitions/dload_file.h"
#include "definitions/dload_refresh.h"
#include "definitions/wording.h"
#include "dialogs/message_box.h"
#include "dialogs/prompts.h"
#include "dialogs/save_questions.h"
#include "dialogs/step_help.h"
#include "dload/toggle_file_list.h"

namespace {

const char* const kDirectoryNotFound =
    " Directory not found \rnote you must include\rfull definition i.e.\rc:\\dos\\*.exe";
const char* const kNoFilesSelected = " No files selected \r do you want to continue";

// Files whose names a DLOAD cannot hold are left out; the administrator is told before
// choosing among the rest.
void TellLeftOut(const CatalogueLeftOut& left) {
  // One box covers both kinds, so the heading counts them together; a kind with no files adds no
  // lines.
  const size_t n = left.NotDosNames.Count + left.CaseTwins.Count;
  if (n == 0) return;
  std::string text = " " + Counted(n, "file", "files") + " left out: ";
  auto kind = [&text](const LeftOutFiles& files, const char* why) {
    if (files.Count)
      text +=
          "\r " + std::to_string(files.Count) + why + "\r" + NamedFiles(files.First, files.Count);
  };
  kind(left.NotDosNames, " not named the DOS way (8.3): ");
  kind(left.CaseTwins, " differing only in case: ");
  ShowLongMessage(text, " Files left out ");
}

// Toggle passes until something is marked, or the administrator gives up.
void MarkFiles(const std::string& message, const std::string& title, uint16_t help) {
  SetStepHelp(help);
  for (;;) {
    ToggleFileList(message, title, "", CatalogueItem);
    // Leaving the list ends the pass only when something is marked. With nothing marked, Yes opens
    // the list again and No gives up; there is no way on with an empty choice.
    if (Catalogue.SelectedCount != 0) return;
    if (!AskYesNo(kNoFilesSelected, "ERROR")) throw WizardCancelled{};
  }
}

// One blank is asked again; anything else, the empty text too, is taken.
void AskDirectory(std::string& field, const std::string& message, const std::string& title,
                  const std::string& missing, const std::string& initial, uint16_t help) {
  SetStepHelp(help);
  for (;;) {
    field = PromptText(message, initial, title, "directory");
    // Create DLOAD starts the prompt with this same blank, so confirming it untouched shows
    // `missing` and asks again.
    if (field != kUntouched) break;
    ShowMessage(missing, "ERROR");
  }
  // Tested after the loop, since the cancel mark differs from the blank and leaves it like an
  // answer.
  if (field == CancelMark) throw WizardCancelled{};
}

}  // namespace

std::string NamedFiles(const std::vector<std::string>& names, size_t total) {
  constexpr size_t kShown = 5, kLine = 48, kLongest = 40;
  // `names` may hold fewer than `total`; the smallest of the three keeps the index within the
  // vector, and the rest are only counted.
  const size_t shown = std::min({names.size(), total, kShown});
  std::vector<std::string> parts;
  for (size_t i = 0; i < shown; ++i) {
    // A native name can be long: cut, so that the box stays on the screen.
    std::string name =
        names[i].size() > kLongest ? names[i].substr(0, kLongest - 3) + "..." : names[i];
    // The comma belongs to the part, so a line break never separates it from its name. A name cut
    // to 40 characters with its comma is 41, still within one line of 48.
    parts.push_back(i + 1 < shown ? name + "," : name);
  }
  // With 7 names, five are shown and this adds "and 2 more".
  if (total > shown) parts.push_back("and " + std::to_string(total - shown) + " more");
  std::string text, line;
  auto flush = [&] {
    text += (text.empty() ? " " : "\r ") + line + " ";
    line.clear();
  };
  for (const std::string& part : parts) {
    // Three names of 12 characters with commas fill 41 columns (13 + 1 + 13 + 1 + 13); a fourth
    // would need 55, so the line is flushed first.
    if (!line.empty() && line.size() + 1 + part.size() > kLine) flush();
    line += (line.empty() ? "" : " ") + part;
  }
  // The loop flushes only to make room, so the last line is still waiting here. With no parts at
  // all the result is empty.
  if (!line.empty()) flush();
  return text;
}

CatalogueLeftOut AskDirectorySpec(const std::string& initial, const std::set<std::string>* watch) {
  SetStepHelp(hcDloadDirectory);
  for (;;) {
    std::string& spec = Download.DirectorySpec;
    // Each round starts with `initial` again, not with the text just typed.
    spec = PromptText(
        "Enter directory to distribute\r full definition ie. c:\\dos\\*.*\r"
        "allowing for wild cards",
        initial, " Distribution Directory ", "directory");
    if (spec == kUntouched || spec == CancelMark) throw WizardCancelled{};
    // A search that matches nothing and one that matches no file give the same box: one
    // listing of the directory answers both (a large directory is read once, not twice).
    CatalogueLeftOut left = BuildCatalogue(spec, watch);
    // A specification is accepted only when it leaves at least one usable entry; otherwise the
    // left-out files are not told and the question is repeated.
    if (Catalogue.Count != 0) {
      TellLeftOut(left);
      return left;
    }
    ShowMessage(kDirectoryNotFound, "");
  }
}

void AskFilesAndKeys(const std::set<std::string>& keys) {
  MarkFiles("Toggle files to include with enter or ok\r          when done select CONTinue",
            "Files", hcDloadFiles);
  // Must stand between the passes: both use the same marks, first for "include", then for "key
  // file". Compacting drops the unmarked entries and blanks the marks of the others.
  CompactCatalogue();
  MarkKeyFiles(keys);
  MarkFiles("Toggle key file(s)  with enter or ok\r            when done select CONTinue",
            "KEY Files", hcDloadKeys);
}

void AskClientSide(const std::string& source, const std::string& destination,
                   bool focusNoOnCreate) {
  AskDirectory(Download.SourceDirectory,
               "Enter directory where the\r distribution will originate\rfor the client",
               " SOURCE Directory ", " Please enter source directory", source, hcDloadSource);
  AskDirectory(Download.DestinationDirectory,
               "Enter directory where the\r distribution is to be sent\rfor the client",
               " DISTRIBUTION Directory ", " Please enter destination directory", destination,
               hcDloadDestination);
  SetStepHelp(hcDloadCreate);
  Download.CreateDirectory =
      AskYesNo("If the destination directory does\rnot exist do you want it created ?",
               "Destination directory ?", focusNoOnCreate);
}

void AskSaveDload(const dos::FolderFile& target, const dos::FileStamp* readStamp, bool savesRead) {
  SetStepHelp(hcDloadSave);
  // A No returns normally instead of throwing, so the wizard ends without its cancelled message.
  if (!AskSaveDefinition()) return;
  // The writer gets the stamp seen when the question was answered, not `readStamp`; it may be
  // called again with a newer one if the file changes in between.
  SaveAsking(target, readStamp, savesRead,
             [&](const dos::FileStamp& seen) { WriteDloadFileTo(target, &seen); });
}
