// What zemctl's ID commands share: an ID file read with what a save would drop, its lists as
// vectors, the checks before a save and the diff a dry run shows.
#pragma once

#include <string>
#include <vector>

#include "definitions/id_file.h"
#include "dos/folder.h"

std::vector<std::string> ListOf(const IdSlots& slots);
void SetList(IdSlots& slots, const std::vector<std::string>& list);
// "dos", "os2" or "none".
const char* InventoryName(const ClientIdDefinition& record);
// "1 entry past the 25th and 2 other lines".
std::string DropText(const IdFileReport& report);

// The ID's file in USERIDS: refused (66) where there is none; a link there that is not
// followed is refused (77).
dos::FolderFile ExistingIdFile(const std::string& id);

struct IdRead {
  ClientIdDefinition Record;
  IdFileReport Report;
  std::string Bytes;  // the file as read, where asked
};
// The file's inventory line is the record's answer to the two questions.
IdRead ReadId(const std::string& id, const dos::FolderFile& file, bool keepBytes = false);

// Refuses (65) a save over a file that holds lines it would drop, unless `force`.
void RefuseDrops(const IdRead& read, const dos::FolderFile& file, bool force);

// Warns of each DLOAD named that has no file in DLOADS (the ID file is written all the same).
void WarnMissingDloads(const std::vector<std::string>& names);

// The unified diff from the file's bytes (none where `existed` is false) to what a save of
// `record` writes.
std::string IdDiff(const std::string& bytes, bool existed, const ClientIdDefinition& record,
                   const std::string& file, bool showPasswords);
// The unified diff of the file's bytes going: every line taken out.
std::string RemovalDiff(const std::string& bytes, const std::string& file, bool showPasswords);
