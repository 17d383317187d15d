// ID records as JSON objects, and the JSON Lines reader of `zemctl id import`.
//
// {"id": "CLIENT7", "log": "ZEMPRAL.LOG", "passwords": ["PW1"], "inventory": "dos" | "os2" |
//  null, "before": [], "dloads": [], "after": []}
// Text is code page 437 in the files and UTF-8 in JSON, through the console's own table; a
// JSON string is taken only when that table gives it back unchanged, so every value travels
// both ways byte for byte.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "definitions/id_file.h"
#include "definitions/read_result.h"

// The object of a record; the inventory comes from RunInventory and Os2Client.
nlohmann::ordered_json IdToJson(const ClientIdDefinition& record);
// The same object as one line of JSON Lines (IdToJson(record).dump() and a line end), appended
// to `out` without a document made of it.
void AppendIdJsonLine(std::string& out, const ClientIdDefinition& record);

// A record read from a JSON Lines text, the line it stood on (from 1) and that line's text.
struct ImportRecord {
  ClientIdDefinition Record;
  size_t Line = 0;
  std::string_view Text;
};

// The longest line taken: far more than the largest record needs.
constexpr size_t kMaxImportLineLength = 1 << 20;

// Reads every record of `text` (one object a line; blank lines are skipped). Values are
// upper-cased as the ID file reader does, then must be what an ID file can hold and give back:
// an ID by the name rule, 1 to 25 passwords, at most 25 entries a list, none empty, none that
// the file would read back otherwise (a line end, NULL, an inventory line, a line over 255
// characters). Gives every record, or the first fault as "line N: ...".
// The same ID twice is a fault too, and so is a key given twice in one object.
ReadResult<std::vector<ImportRecord>> ReadImportRecords(std::string_view text);
// The same, giving each record to `take` as it is read rather than keeping them: what was taken
// before a fault is the caller's to drop.
std::string ForEachImportRecord(std::string_view text,
                                const std::function<void(ImportRecord&)>& take);
// One line's record by the same rules; or the fault, without its line number.
ReadResult<ClientIdDefinition> ReadImportLine(std::string_view line);

// Where a value of a record stands in its JSON object: "log", "dloads[2]".
std::string ImportFieldName(const UnreadableValue& value);

// UTF-8 text as code page 437; false when some character has no code page 437 form the table
// gives back unchanged (control characters written as such, invalid UTF-8).
bool Utf8ToCp437Exactly(std::string_view utf8, std::string& cp437);
