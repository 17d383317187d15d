// Reads arbitrary bytes as an ID file, checks what the record may hold, then checks that a
// write and a read give back the same lists and that writing again gives the same bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "definitions/home_dir.h"
#include "definitions/id_file.h"
#include "fuzz_home.h"

namespace {

using fuzz::Check;
using fuzz::Slurp;

const IdSlots* const kTables[] = {&ClientId.Passwords, &ClientId.DloadNames, &ClientId.PreCommands,
                                  &ClientId.PostCommands};

std::vector<std::vector<std::string>> Lists() {
  std::vector<std::vector<std::string>> lists;
  for (const IdSlots* t : kTables) {
    std::vector<std::string> list;
    for (int i = 1; i <= MaxListEntries; ++i) {
      if (!(*t)[i].empty()) list.push_back((*t)[i]);
    }
    lists.push_back(list);
  }
  return lists;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string& home = fuzz::Home("USERIDS");
  fuzz::Spill(home + "/IN.ID", data, size);

  ResetClientId();
  ClientId.Id = "FUZZ";
  IdFileName = HomePath("IN.ID");
  ReadIdFile();
  Check(!ClientId.RunInventory, "inventory read back");
  for (const IdSlots* t : kTables) {
    Check((*t)[EndSlot].empty(), "slot 26 filled");
    for (const std::string& s : *t) {
      Check(s.size() <= 255, "slot over 255 characters");
      for (char c : s) Check(!(c >= 'a' && c <= 'z'), "lower case kept");
    }
  }
  const std::string log = ClientId.Passwords[0];
  const auto lists = Lists();

  WriteIdFile();
  const std::string first = Slurp(home + "/USERIDS/FUZZ.ID");

  ResetClientId();
  ClientId.Id = "FUZZ";
  IdFileName = HomePath("USERIDS\\FUZZ.ID");
  // What the console saved, it reads back whole: nothing for a later save to drop.
  Check(ReadIdFile().Drops() == 0, "a saved file reports lines a save would drop");
  Check(ClientId.Passwords[0] == log, "LOG name changed by a round trip");
  Check(Lists() == lists, "lists changed by a round trip");
  WriteIdFile();
  Check(Slurp(home + "/USERIDS/FUZZ.ID") == first, "second write differs");
  return 0;
}
