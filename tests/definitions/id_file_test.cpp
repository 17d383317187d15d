/*
 * Checks how the one ClientId record becomes a USERIDS file and how such a file is read back.
 * WriteIdFile names the file after ClientId.Id, while ReadIdFile opens what IdFileName holds, so a
 * test sets the one it needs first. The record is global, so the table tests that use it call
 * ResetClientId at the start of each round, and Dump prints its slots for comparison. Later tests
 * cover what a read reports as lost, the run error codes, and the search for values a file could
 * not give back, which works on local records instead.
 */
#include "definitions/id_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

#include <filesystem>
#include <functional>
#include <optional>

#include "definitions/home_dir.h"
#include "definitions/id_home.h"
#include "dos/host.h"
#include "dos/run_error.h"

namespace {

// Shares its name with the global function IdFile, so a test that means the function has to write
// ::IdFile.
class IdFile : public IdHome {};

std::string Crlf(std::initializer_list<const char*> lines) {
  std::string s;
  for (const char* l : lines) s += std::string(l) + "\r\n";
  return s;
}

// The record's filled slots with their numbers, e.g. "LOG=X PW1=A PW3=B PRE1=C".
std::string Dump() {
  // Passwords[0] is the log name and not a password, so it is printed apart and the lists start at
  // slot 1. LOG= appears even when the name is empty.
  std::string s = "LOG=" + ClientId.Passwords[0];
  auto list = [&](const char* tag, const IdSlots& slots) {
    // Goes on through EndSlot, beyond the 25 slots that entries may fill, so a value that spilled
    // over would show. Slots keep their own numbers: the rows PW= and PW=B give PW2=B alone.
    for (int i = 1; i <= EndSlot; ++i) {
      if (!slots[i].empty()) s += " " + std::string(tag) + std::to_string(i) + "=" + slots[i];
    }
  };
  list("PW", ClientId.Passwords);
  list("PRE", ClientId.PreCommands);
  list("DL", ClientId.DloadNames);
  list("POST", ClientId.PostCommands);
  if (ClientId.RunInventory) s += " INV";
  return s;
}

// The file of CLIENT7 with nothing filled in, which three tests compare with or read. The
// DLOAD=NULL row matters on reading too: a CMD row after it is taken as a post command.
const std::string kEmptyFile = Crlf({
    "******* ZEMPRAL IDentification file for CLIENT7 ******",
    "*** log file name ***",
    "LOG=",
    "*** PassWords for this ID ***",
    "*** Commands executed before any file movement ***",
    "*******  Dummy CMD entry to be edited  *******",
    "CMD=NULL",
    "******* NULL DLOAD entry to be edited *******",
    "DLOAD=NULL",
    "*** Commands executed after any file movement ***",
    "*******  Dummy CMD entry to be edited  *******",
    "CMD=NULL",
});

TEST_F(IdFile, WritesExactlyTheRowsOfTheRecord) {
  // Empty slots write no row, but the NULL placeholders stand in every case. The inventory row
  // comes above CMD=NULL in the first command list only, as TALLYD, or as TALLYO when Os2Client is
  // set.
  struct Case {
    const char* name;
    std::function<void()> fill;
    std::string bytes;
  } cases[] = {
      // Twelve lines; no inventory line while RunInventory is false, whatever Os2Client says.
      {"empty", [] { ClientId.Os2Client = true; }, kEmptyFile},
      {"full",
       [] {
         ClientId.Passwords[0] = "ZEMPRAL.LOG";
         ClientId.Passwords[1] = "SECRET1";
         ClientId.Passwords[3] = "SECRET3";  // the hole at slot 2 is skipped
         ClientId.PreCommands[2] = "DEL C:\\TMP\\*.*";
         // Slot 25 is the last one an entry may use; it is written right after slot 2, with
         // nothing for the empty slots between.
         ClientId.PreCommands[25] = "SET X=1";
         ClientId.DloadNames[1] = "TOOLS";
         ClientId.DloadNames[2] = "DOCS";
         ClientId.PostCommands[1] = "CHKDSK";
         ClientId.RunInventory = true;
       },
       Crlf({
           "******* ZEMPRAL IDentification file for CLIENT7 ******",
           "*** log file name ***",
           "LOG=ZEMPRAL.LOG",
           "*** PassWords for this ID ***",
           "PW=SECRET1",
           "PW=SECRET3",
           "*** Commands executed before any file movement ***",
           "*******  Dummy CMD entry to be edited  *******",
           "CMD=TALLYD  CLIENT7",
           "CMD=NULL",
           "CMD=DEL C:\\TMP\\*.*",
           "CMD=SET X=1",
           "******* NULL DLOAD entry to be edited *******",
           "DLOAD=NULL",
           "DLOAD=TOOLS",
           "DLOAD=DOCS",
           "*** Commands executed after any file movement ***",
           "*******  Dummy CMD entry to be edited  *******",
           "CMD=NULL",
           "CMD=CHKDSK",
       })},
      {"os2 inventory",
       [] {
         ClientId.RunInventory = true;
         ClientId.Os2Client = true;
       },
       Crlf({
           "******* ZEMPRAL IDentification file for CLIENT7 ******",
           "*** log file name ***",
           "LOG=",
           "*** PassWords for this ID ***",
           "*** Commands executed before any file movement ***",
           "*******  Dummy CMD entry to be edited  *******",
           "CMD=TALLYO  CLIENT7",
           "CMD=NULL",
           "******* NULL DLOAD entry to be edited *******",
           "DLOAD=NULL",
           "*** Commands executed after any file movement ***",
           "*******  Dummy CMD entry to be edited  *******",
           "CMD=NULL",
       })},
  };
  for (const auto& c : cases) {
    // Without the reset the passwords and commands of the full case would turn up in the file of
    // the next one.
    ResetClientId();
    ClientId.Id = "CLIENT7";
    c.fill();
    WriteIdFile();
    EXPECT_EQ(Contents("USERIDS/CLIENT7.ID"), c.bytes) << c.name;
  }
}

TEST_F(IdFile, WriteThenReadClosesHolesAndDropsTheInventoryLine) {
  ClientId.Id = "CLIENT7";
  ClientId.Passwords[0] = "ZEMPRAL.LOG";
  ClientId.Passwords[1] = "A";
  ClientId.Passwords[3] = "B";
  ClientId.PreCommands[4] = "TALLYDUMP";  // the administrator's own command stays
  // Comes back as DL1, because the file holds no slot numbers and the reader fills slots from 1
  // upwards.
  ClientId.DloadNames[25] = "TOOLS";
  ClientId.PostCommands[2] = "X=Y";
  ClientId.RunInventory = true;
  WriteIdFile();

  // The file was written as CLIENT7.ID and is asked for in lower case, so this also needs names to
  // match whatever their case.
  IdFileName = "D:\\USERIDS\\client7.id";
  ClearClientId();
  // ClearClientId leaves the log name alone, so it is emptied by hand; otherwise the old name
  // would pass for one read from the file.
  ClientId.Passwords[0].clear();
  ReadIdFile();
  // There is no INV, though RunInventory was true at the write and ClearClientId does not touch
  // it: ReadIdFile itself turns it off. X=Y shows that a row is split at its first = only.
  EXPECT_EQ(Dump(), "LOG=ZEMPRAL.LOG PW1=A PW2=B PRE1=TALLYDUMP DL1=TOOLS POST1=X=Y");
  EXPECT_EQ(ClientId.Id, "CLIENT7");  // not read; the caller takes it from the file name
}

TEST_F(IdFile, ReaderTakesWhatTheFormatSaysAndNothingElse) {
  // The file gets 26 passwords and only P1 to P25 are expected back; the DLOAD row after them must
  // still land in slot 1 of its own list.
  std::string pw26;
  for (int i = 1; i <= 26; ++i) pw26 += "PW=P" + std::to_string(i) + "\r\n";
  std::string expect25 = "LOG=OLD.LOG";
  for (int i = 1; i <= 25; ++i) expect25 += " PW" + std::to_string(i) + "=P" + std::to_string(i);

  // The limit of 255 counts the whole line with its key: PW= takes 3, which leaves 252 of the 300
  // characters. The strings with a NUL byte are given an explicit length, since a plain literal
  // would end at that byte.
  struct Case {
    const char* name;
    std::string bytes;
    std::string record;  // the LOG name is OLD.LOG before each read
  } cases[] = {
      {"empty file", "", "LOG=OLD.LOG"},
      {"lower case", "log=z.log\r\npw=abc\r\ncmd=dir a:\r\ndload=tools\r\n",
       "LOG=Z.LOG PW1=ABC PRE1=DIR A: DL1=TOOLS"},
      {"later LOG replaces", "LOG=A\r\nLOG=B\r\n", "LOG=B"},
      {"commands after DLOAD=NULL are post commands", "CMD=PRE\r\nDLOAD=NULL\r\nCMD=POST\r\n",
       "LOG=OLD.LOG PRE1=PRE POST1=POST"},
      {"inventory and placeholder lines take no slot",
       "CMD=TALLYD  CLIENT7\r\nCMD=TALLYO  X\r\nCMD=TALLYD\r\nCMD=NULL\r\nCMD=TALLYDUMP\r\n"
       "CMD=TALLYOX\r\nCMD=TALLY\r\nCMD=NULL2\r\nCMD= NULL\r\nDLOAD=NULL\r\nDLOAD=D\r\n",
       "LOG=OLD.LOG PRE1=TALLYDUMP PRE2=TALLYOX PRE3=TALLY PRE4=NULL2 PRE5= NULL DL1=D"},
      {"value keeps further =", "CMD=SET A=B=C\r\nPW==\r\n", "LOG=OLD.LOG PW1== PRE1=SET A=B=C"},
      {"an empty value takes its slot", "PW=\r\nPW=B\r\nDLOAD=\r\nDLOAD=E\r\n",
       "LOG=OLD.LOG PW2=B DL2=E"},
      {"keys spelled otherwise are comments",
       " PW=A\r\nPW =B\r\nPASSWORD=C\r\nPW\r\n\r\n* PW=D\r\nLOG\r\n", "LOG=OLD.LOG"},
      {"26th entry ignored, no spill", pw26 + "DLOAD=X\r\n", expect25 + " DL1=X"},
      {"no line end on the last line", "PW=A\r\nPW=B", "LOG=OLD.LOG PW1=A PW2=B"},
      {"Ctrl-Z ends the file", "PW=A\r\nPW=B\x1APW=C\r\nPW=D\r\n", "LOG=OLD.LOG PW1=A PW2=B"},
      {"lone LF ends a line", "PW=A\nPW=B\n", "LOG=OLD.LOG PW1=A PW2=B"},
      {"long line keeps 255 characters", "PW=" + std::string(300, 'x') + "\r\nPW=Y\r\n",
       "LOG=OLD.LOG PW1=" + std::string(252, 'X') + " PW2=Y"},
      {"binary bytes only a-z upper-cased", std::string("PW=\x82\x00z\xFF\r\n", 8),
       "LOG=OLD.LOG PW1=" + std::string("\x82\x00Z\xFF", 4)},
  };
  for (const auto& c : cases) {
    ResetClientId();
    // Set before the read so that a case without a usable LOG row shows the old name surviving.
    ClientId.Passwords[0] = "OLD.LOG";
    // Set to true so that the missing INV in each expected record proves the reader switched it
    // off, even where the file has inventory rows.
    ClientId.RunInventory = true;
    MakeFile("USERIDS/IN.ID", c.bytes);
    IdFileName = "D:\\USERIDS\\IN.ID";
    ReadIdFile();
    EXPECT_EQ(Dump(), c.record) << c.name;
    for (const IdSlots* t : {&ClientId.Passwords, &ClientId.DloadNames, &ClientId.PreCommands,
                             &ClientId.PostCommands}) {
      EXPECT_TRUE((*t)[EndSlot].empty()) << c.name;
    }
  }
}

// The reader tells what the next save would drop, so nothing is lost without a word.
TEST_F(IdFile, ReportSaysWhatASaveWouldDrop) {
  // P26 and P27 are the 2 entries past the limit. The empty PW= that the case adds after them is
  // not counted, as dropping it loses nothing.
  std::string pw27;
  for (int i = 1; i <= 27; ++i) pw27 += "PW=P" + std::to_string(i) + "\r\n";
  // A line is counted under one heading: the overlong * line is one other line and not a third cut
  // value. The 7 other lines are the LOG row with bytes before it, LOG = Y, the note, hello, the
  // two inventory rows that do not name CLIENT7, and one for the LOG row that was replaced.
  struct Case {
    const char* name;
    std::string bytes;
    int past, cut, other;
    InventoryLine inventory;
  } cases[] = {
      {"the console's own file", kEmptyFile, 0, 0, 0, InventoryLine::None},
      {"header of another ID, own comments, placeholders, blanks, empty values",
       "******* ZEMPRAL IDentification file for OTHER ******\r\n*** log file name ***\r\n"
       "\r\n   \r\nCMD=NULL\r\nDLOAD=NULL\r\nPW=\r\nLOG=\r\nCMD=TALLYD  CLIENT7\r\n",
       0, 0, 0, InventoryLine::Dos},
      {"this ID's OS/2 line, in lower case", "cmd=tallyo  client7\n", 0, 0, 0, InventoryLine::Os2},
      {"the first of two of this ID's lines; the second is dropped",
       "CMD=TALLYO  CLIENT7\r\nCMD=TALLYD  CLIENT7\r\n", 0, 0, 1, InventoryLine::Os2},
      {"entries past the 25th", pw27 + "PW=\r\n", 2, 0, 0, InventoryLine::None},
      {"values cut at 255",
       "PW=" + std::string(300, 'x') + "\r\nCMD=" + std::string(260, 'y') + "\r\n* " +
           std::string(300, 'c') + "\r\n",
       0, 2, 1, InventoryLine::None},
      {"unread keys, own words, other inventory lines, a replaced LOG",
       "\xEF\xBB\xBFLOG=X\r\nLOG = Y\r\n* my note\r\nhello\r\nCMD=TALLYD  OTHER\r\n"
       "CMD=TALLYO\r\nLOG=A\r\nLOG=B\r\n",
       0, 0, 7, InventoryLine::None},
      {"nothing after Ctrl-Z", "PW=A\r\n\x1A* note\r\nX=Y\r\n", 0, 0, 0, InventoryLine::None},
  };
  for (const auto& c : cases) {
    ResetClientId();
    // Has to be set before the read: an inventory row that names this ID is told in Inventory,
    // while one for another ID counts in OtherLines.
    ClientId.Id = "CLIENT7";
    MakeFile("USERIDS/IN.ID", c.bytes);
    IdFileName = "D:\\USERIDS\\IN.ID";
    const IdFileReport r = ReadIdFile();
    EXPECT_EQ(r.EntriesPastLimit, c.past) << c.name;
    EXPECT_EQ(r.CutValues, c.cut) << c.name;
    EXPECT_EQ(r.OtherLines, c.other) << c.name;
    EXPECT_EQ(r.Inventory, c.inventory) << c.name;
    EXPECT_TRUE(r.Stamp.Exists) << c.name;
  }
  // A report filled by hand tries both wordings: the plural for 2 entries, the singular for 1
  // value and 1 line.
  IdFileReport some;
  some.EntriesPastLimit = 2;
  some.CutValues = some.OtherLines = 1;
  EXPECT_EQ(DropParts(some),
            (std::vector<std::string>{"2 entries past the 25th", "1 value cut at 255 characters",
                                      "1 other line"}));
}

TEST_F(IdFile, ClearEmptiesListsButKeepsLogIdFlagsAndFileName) {
  ClientId.Id = "X";
  ClientId.RunInventory = ClientId.Os2Client = true;
  IdFileName = "D:\\USERIDS\\X.ID";
  for (IdSlots* t :
       {&ClientId.Passwords, &ClientId.DloadNames, &ClientId.PreCommands, &ClientId.PostCommands}) {
    // Fills every slot, 0 and EndSlot included, so whatever ClearClientId passes over shows up as
    // V.
    for (auto& s : *t) s = "V";
  }
  ClearClientId();
  EXPECT_EQ(Dump(), "LOG=V INV");
  // Clearing starts at slot 1 in this list as well, so slot 0 keeps its value; Dump does not print
  // it, hence the separate check.
  EXPECT_EQ(ClientId.DloadNames[0], "V");
  EXPECT_EQ(ClientId.Id, "X");
  EXPECT_TRUE(ClientId.Os2Client);
  EXPECT_EQ(IdFileName.Text(), "D:\\USERIDS\\X.ID");
}

TEST_F(IdFile, FileErrorsAreRunErrors) {
  // Takes the step as a callable so that it throws inside the try. A step that throws nothing
  // fails the test, as does one with another code.
  auto expectCode = [](int code, auto step) {
    try {
      step();
      ADD_FAILURE() << "no error, expected " << code;
    } catch (const dos::RunError& e) {
      EXPECT_EQ(e.Code, code);
    }
  };
  ClientId.Id = "CLIENT7";
  MakeFile("USERIDS/CLIENT7.ID", "old");
  // With the folder gone, writing and reading both give 3, the DOS code for a path not found. A
  // missing file in a folder that exists gives 2, file not found.
  std::filesystem::rename(Native("USERIDS"), Native("GONE"));
  expectCode(3, [] { WriteIdFile(); });
  IdFileName = "D:\\USERIDS\\CLIENT7.ID";
  expectCode(3, [] { ReadIdFile(); });
  IdFileName = "D:\\GONE\\NOPE.ID";
  expectCode(2, [] { ReadIdFile(); });
}

// A folder that takes no new file is refused for writing only; a missing one for both.
TEST_F(IdFile, DefinitionFolderIsCheckedForItsUse) {
  // Plays a folder without write permission by refusing each access check that asks for W_OK.
  // Changing the real mode bits would not do when the tests run as root, which ignores them.
  struct NoWriteHost : dos::Host {
    int Access(const char* path, int mode) override {
      if (!(mode & W_OK)) return Host::Access(path, mode);
      errno = EACCES;
      return -1;
    }
  } noWrite;
  // Turns the throw into a number, with 0 for a folder that passes, so both outcomes fit one
  // EXPECT_EQ.
  auto code = [](const char* folder, FolderUse use) {
    try {
      CheckDefinitionFolder(folder, use);
      return 0;
    } catch (const dos::RunError& e) {
      return e.Code;
    }
  };
  MakeFile("DLOADS");
  EXPECT_EQ(code("USERIDS", FolderUse::Write), 0);
  EXPECT_EQ(code("DLOADS", FolderUse::Read), 3) << "a file, not a folder";
  EXPECT_EQ(code("NONE", FolderUse::Read), 3);
  EXPECT_EQ(code("NONE", FolderUse::Write), 3);
  // From here to the end of the test the access checks go to noWrite. The write check on USERIDS
  // above must come earlier, as it expects the real host to allow it.
  dos::ScopedHost scoped(noWrite);
  EXPECT_EQ(code("USERIDS", FolderUse::Read), 0);
  EXPECT_EQ(code("USERIDS", FolderUse::Write), 5);
}

TEST_F(IdFile, ReplacesAnExistingFileWhateverItsCase) {
  // Longer than the new contents, so a write that left old bytes behind would show x's at the end.
  // The listing then proves that the existing spelling is kept and no second file appears beside
  // it.
  MakeFile("USERIDS/client7.id", std::string(5000, 'x'));
  ClientId.Id = "CLIENT7";
  WriteIdFile();
  EXPECT_EQ(Listing("USERIDS"), std::vector<std::string>{"client7.id"});
  EXPECT_EQ(Contents("USERIDS/client7.id"), kEmptyFile);
}

TEST_F(IdFile, NamesTheFirstValueAFileWouldNotGiveBack) {
  using F = UnreadableValue;
  // The key counts towards the 255 characters of a line: CMD= leaves 255 - 4 = 251 for the value,
  // and DLOAD= leaves 255 - 6 = 249, so 250 is one too many. A case with no field in where must
  // pass the check and then survive the round trip below.
  struct Case {
    const char* name;
    std::function<void(ClientIdDefinition&)> fill;
    std::optional<F::Field> where;
    int slot;
    const char* reason;
  } cases[] = {
      {"nothing odd", [](ClientIdDefinition&) {}, std::nullopt, 0, ""},
      {"PW=NULL is a password", [](ClientIdDefinition& d) { d.Passwords[1] = "NULL"; },
       std::nullopt, 0, ""},
      {"TALLYDUMP is a command", [](ClientIdDefinition& d) { d.PreCommands[1] = "TALLYDUMP"; },
       std::nullopt, 0, ""},
      {"longest command", [](ClientIdDefinition& d) { d.PostCommands[1] = std::string(251, 'X'); },
       std::nullopt, 0, ""},
      {"line end in the LOG name", [](ClientIdDefinition& d) { d.Passwords[0] = "A\rB"; }, F::Log,
       0, "holds a line end"},
      {"Ctrl-Z", [](ClientIdDefinition& d) { d.Passwords[2] = "A\x1A"; }, F::Password, 2,
       "holds a Ctrl-Z, which ends the file"},
      {"lower case", [](ClientIdDefinition& d) { d.PreCommands[1] = "echo"; }, F::PreCommand, 1,
       "holds lower-case letters"},
      {"NULL command", [](ClientIdDefinition& d) { d.PreCommands[3] = "NULL"; }, F::PreCommand, 3,
       "is NULL, the placeholder for no entry"},
      {"NULL DLOAD", [](ClientIdDefinition& d) { d.DloadNames[1] = "NULL"; }, F::DloadName, 1,
       "is NULL, the placeholder for no entry"},
      {"inventory line", [](ClientIdDefinition& d) { d.PostCommands[1] = "TALLYO  X"; },
       F::PostCommand, 1, "is read as an inventory line"},
      {"cut at 255", [](ClientIdDefinition& d) { d.DloadNames[4] = std::string(250, 'X'); },
       F::DloadName, 4, "is longer than 249 characters"},
  };
  for (const Case& c : cases) {
    ClientIdDefinition d;
    d.Id = "CLIENT7";
    d.Passwords[0] = "ZEMPRAL.LOG";
    d.Passwords[1] = "PW";
    c.fill(d);
    auto bad = FirstUnreadableValue(d);
    // Fatal, because bad and c.where are both dereferenced below and must be filled or empty
    // together.
    ASSERT_EQ(bad.has_value(), c.where.has_value()) << c.name;
    if (bad) {
      EXPECT_EQ(bad->Where, *c.where) << c.name;
      EXPECT_EQ(bad->Slot, c.slot) << c.name;
      EXPECT_EQ(bad->Reason, c.reason) << c.name;
      continue;
    }
    // What passes comes back from the file as it went in.
    WriteIdRecord(d, ::IdFile(d.Id), nullptr);
    // Starts without d's values, so that what is compared came from the file. Slots can be
    // compared one for one because the passing cases leave no holes for the reader to close.
    ClientIdDefinition back;
    back.Id = d.Id;
    EXPECT_EQ(ReadIdRecord(IdFilePath(d.Id), back).Drops(), 0) << c.name;
    EXPECT_EQ(back.Passwords, d.Passwords) << c.name;
    EXPECT_EQ(back.PreCommands, d.PreCommands) << c.name;
    EXPECT_EQ(back.DloadNames, d.DloadNames) << c.name;
    EXPECT_EQ(back.PostCommands, d.PostCommands) << c.name;
  }
}

// LogNameOf adds .LOG to what was typed and turns an empty answer into the default name; LogStem
// takes the ending off again.
TEST_F(IdFile, LogNamesAsTheLogPromptMakesAndShowsThem) {
  EXPECT_EQ(LogNameOf(""), "ZEMPRAL.LOG");
  EXPECT_EQ(LogNameOf("LOG7"), "LOG7.LOG");
  EXPECT_EQ(LogStem("LOG7.LOG"), "LOG7");
  EXPECT_EQ(LogStem("NOEXT"), "NOEXT");  // only a .LOG ending comes off
  EXPECT_EQ(LogStem(".LOG"), ".LOG");    // nothing would be left
}

TEST_F(IdFile, ProgramDirectoryIsTheOneTheBinaryLiesIn) {
  // On Linux this link leads to the running binary, so the expected directory depends on neither
  // the working directory nor the way the test was started. Cutting at the last slash turns
  // /a/b/test into /a/b.
  const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
  const dos::DosPath dir = ProgramDirectory();
  ASSERT_TRUE(dir.IsHost());
  EXPECT_EQ(dir.HostNames(), dos::SplitNativePath(exe.substr(0, exe.rfind('/'))));
  EXPECT_EQ(dir.Text().back(), '\\');
}

}  // namespace
