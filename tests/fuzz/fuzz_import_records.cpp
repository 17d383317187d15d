// Reads arbitrary bytes as the JSON Lines of `zemctl id import`: a fault names its line and
// gives no record; every record taken is one an ID file holds and gives back, its JSON object
// reads back as the same record, and export writes that object's own line.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "ctl/id_json.h"
#include "definitions/id_file.h"
#include "definitions/id_rules.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ReadResult<std::vector<ImportRecord>> records = ReadImportRecords(text);
  if (!records) {
    Check(records.Why().rfind("line ", 0) == 0, "a fault without its line");
    return 0;
  }
  for (const ImportRecord& r : *records) {
    Check(IsValidId(r.Record.Id), "an ID against the name rule");
    Check(!r.Record.Passwords[1].empty(), "an ID without a password");
    Check(!FirstUnreadableValue(r.Record), "a value its file would not give back");
    const std::string line = IdToJson(r.Record).dump();
    std::string exported;
    AppendIdJsonLine(exported, r.Record);
    Check(exported == line + "\n", "export's line is not the object's own");
    // Create ID's rules judge any record taken, new or beside itself, without fault.
    Check(!FirstNewValueAgainstRules(r.Record, &r.Record), "a value judged new beside itself");
    (void)FirstNewValueAgainstRules(r.Record, nullptr);
    const ReadResult<std::vector<ImportRecord>> again = ReadImportRecords(line);
    Check(again && again->size() == 1, "its object refused");
    Check(IdToJson((*again)[0].Record).dump() == line, "its object read back otherwise");
  }
  return 0;
}
