/*
 * Helpers for reading an ID file, changing its lists, and refusing or previewing a save. ReadId
 * gives the record together with a report of the file, which RefuseDrops and DropText turn into a
 * refusal that names what would be lost. ListOf and SetList convert between slots and vectors,
 * leaving slot 0 alone.
 */
#include "ctl/id_records.h"

#include <sysexits.h>

#include "ctl/diff.h"
#include "ctl/failure.h"
#include "ctl/folder_files.h"
#include "ctl/output.h"
#include "definitions/dload_file.h"
#include "dos/text_file.h"

std::vector<std::string> ListOf(const IdSlots& slots) {
  std::vector<std::string> list;
  for (int i = 1; i <= MaxListEntries; ++i)
    if (!slots[i].empty()) list.push_back(slots[i]);
  return list;
}

void SetList(IdSlots& slots, const std::vector<std::string>& list) {
  // Old entries past the end of a shorter list must go. Slot 0 is not cleared, so setting the
  // passwords keeps the log name.
  for (int i = 1; i <= EndSlot; ++i) slots[i].clear();
  // The count is not checked here: the caller must pass a list that fits the slots.
  for (size_t i = 0; i < list.size(); ++i) slots[i + 1] = list[i];
}

const char* InventoryName(const ClientIdDefinition& r) {
  return !r.RunInventory ? "none" : r.Os2Client ? "os2" : "dos";
}

std::string DropText(const IdFileReport& report) {
  std::vector<std::string> parts = DropParts(report);
  std::string text;
  // Three parts join as "a, b and c", two as "a and b".
  for (size_t k = 0; k < parts.size(); ++k)
    text += (k ? (k + 1 == parts.size() ? " and " : ", ") : "") + parts[k];
  return text;
}

dos::FolderFile ExistingIdFile(const std::string& id) {
  dos::FolderFile file = IdFile(id);
  if (!dos::StampOf(file).Exists)
    Refuse(EX_NOINPUT, "no ID " + Utf8(id) + ": " + NativeOf(file) + " does not exist");
  return file;
}

IdRead ReadId(const std::string& id, const dos::FolderFile& file, bool keepBytes) {
  IdRead r;
  r.Record.Id = id;
  r.Report = ReadIdRecord(file, r.Record, keepBytes ? &r.Bytes : nullptr);
  // The report's inventory line sets both flags, so None leaves both false.
  r.Record.RunInventory = r.Report.Inventory != InventoryLine::None;
  r.Record.Os2Client = r.Report.Inventory == InventoryLine::Os2;
  return r;
}

void RefuseDrops(const IdRead& read, const dos::FolderFile& file, bool force) {
  if (!read.Report.Drops() || force) return;
  Refuse(EX_DATAERR, NativeOf(file) + ": a save would drop " + DropText(read.Report) +
                         "; --force saves all the same");
}

void WarnMissingDloads(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    // Caught inside the loop, so one failed look does not keep the other names from being checked.
    try {
      const dos::FolderFile file = DloadFile(name);
      if (!dos::StampOf(file).Exists)
        Warn("DLOAD " + Utf8(name) + " does not exist (no " + NativeOf(file) +
             "); the ID file names it all the same");
    } catch (const dos::RunError& e) {
      // DLOADS missing, or a link there: the ID file is written all the same.
      Warn("DLOAD " + Utf8(name) + " cannot be looked for: " + dos::RunErrorMeaning(e.Code));
    }
  }
}

std::string IdDiff(const std::string& bytes, bool existed, const ClientIdDefinition& record,
                   const std::string& file, bool showPasswords) {
  // A file that did not exist is shown as /dev/null with no lines, so the whole record appears as
  // added.
  return UnifiedDiff(existed ? dos::SplitTextLines(bytes) : std::vector<std::string>(),
                     IdFileLines(record), existed ? file : "/dev/null", file, showPasswords);
}

std::string RemovalDiff(const std::string& bytes, const std::string& file, bool showPasswords) {
  return UnifiedDiff(dos::SplitTextLines(bytes), {}, file, "/dev/null", showPasswords);
}
