#include "dos/paths.h"

#include <gtest/gtest.h>

#include "dos/drives.h"
#include "temp_tree.h"

using namespace dos;

TEST(FSplit, SplitsAtTheLastSeparatorAndTheLastDot) {
  struct Case {
    const char *path, *dir, *name, *ext;
  } cases[] = {
      {"C:\\SUB\\FILE.TXT", "C:\\SUB\\", "FILE", ".TXT"},
      {"A:X", "A:", "X", ""},
      {"\\DIR.X\\FILE", "\\DIR.X\\", "FILE", ""},  // a dot in the directory is no extension
      {"NAME.", "", "NAME", "."},
      {"", "", "", ""},
      {"C:\\SUB\\", "C:\\SUB\\", "", ""},
      {"dir/a.b.c", "dir/", "a.b", ".c"},
      {".PROFILE", "", "", ".PROFILE"},
  };
  for (const auto& c : cases) {
    std::string dir, name, ext;
    FSplit(c.path, dir, name, ext);
    EXPECT_EQ(dir, c.dir) << c.path;
    EXPECT_EQ(name, c.name) << c.path;
    EXPECT_EQ(ext, c.ext) << c.path;
  }
}

using Paths = TempTree;

TEST_F(Paths, FExpandAddsDriveAndDirectoryAndResolvesDots) {
  MakeDir("SOURCE/PAS");
  MakeDir("DATA");
  ChDir("D:\\DATA");
  ChDir("D:\\SOURCE\\PAS");
  ASSERT_EQ(IOResult(), 0);
  std::string c = GetDir(3);  // C:'s own current directory, e.g. C:\WORK
  std::string cSlash = c.size() == 3 ? c : c + "\\";
  struct Case {
    std::string path, expanded;
  } cases[] = {
      {"test.pas", "D:\\SOURCE\\PAS\\TEST.PAS"},
      {"..\\*.TPU", "D:\\SOURCE\\*.TPU"},  // wildcards are kept
      {"c:\\bin\\turbo.exe", "C:\\BIN\\TURBO.EXE"},
      {"", "D:\\SOURCE\\PAS\\"},
      {"SUB\\", "D:\\SOURCE\\PAS\\SUB\\"},
      {"\\..\\..\\X", "D:\\X"},  // ".." above the root is dropped
      {"..\\..\\..\\..", "D:\\"},
      {".\\A\\.\\B", "D:\\SOURCE\\PAS\\A\\B"},
      {"/unix/style", "D:\\UNIX\\STYLE"},
      {"C:FILE", cSlash + "FILE"},                          // C:'s own current directory
      {"nothere\\x.id", "D:\\SOURCE\\PAS\\NOTHERE\\X.ID"},  // nothing is checked
  };
  for (const auto& k : cases) EXPECT_EQ(FExpand(k.path), k.expanded) << k.path;
}

TEST_F(Paths, FSearchTriesTheNameThenEachDirectoryInOrder) {
  MakeDir("BIN");
  MakeDir("TOOLS");
  MakeDir("TOOLS/HELP.HLP");  // a directory never counts
  MakeFile("BIN/help.hlp");
  MakeFile("here.hlp");
  MakeFile("TOOLS/.hidden");
  ChDir("D:\\");
  struct Case {
    const char *name, *list, *found;
  } cases[] = {
      {"HERE.HLP", "D:\\BIN", "HERE.HLP"},  // the name itself, unchanged
      {"HELP.HLP", "D:\\TOOLS;D:\\BIN", "D:\\BIN\\HELP.HLP"},
      {"HELP.HLP", "D:\\TOOLS\\;D:\\BIN\\", "D:\\BIN\\HELP.HLP"},
      {"HELP.HLP", "D:BIN;", "D:BIN\\HELP.HLP"},
      {"BIN\\HELP.HLP", ";D:", "BIN\\HELP.HLP"},
      {".HIDDEN", "D:\\TOOLS", "D:\\TOOLS\\.HIDDEN"},  // hidden files count
      {"NONE.HLP", "D:\\TOOLS;D:\\BIN", ""},
      {"HELP.HLP", "Q:\\;D:\\NOPE", ""},
      {"", "D:\\BIN", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FSearch(c.name, c.list), c.found) << c.name << " in " << c.list;
}

TEST_F(Paths, ComponentsMatchWithoutRegardToCaseExactNameFirst) {
  MakeDir("SrV/UserIds");
  MakeFile("SrV/UserIds/client7.id", "lower");
  MakeFile("SrV/UserIds/Client8.ID", "mixed8");
  MakeFile("SrV/UserIds/client8.id", "lower8");
  MakeFile("SrV/UserIds/CLIENT9.ID", "upper9");
  MakeFile("SrV/UserIds/client9.id", "lower9");
  struct Case {
    const char* dosPath;
    const char* native;
  } cases[] = {
      {"D:\\SRV\\USERIDS\\CLIENT7.ID", "SrV/UserIds/client7.id"},
      {"d:/srv/userids/Client7.Id", "SrV/UserIds/client7.id"},
      // Several native names differ only in case: the first in byte order wins...
      {"D:\\SRV\\USERIDS\\CLIENT8.ID", "SrV/UserIds/Client8.ID"},
      // ...unless one is exactly the name asked for.
      {"D:\\SRV\\USERIDS\\client8.id", "SrV/UserIds/client8.id"},
      {"D:\\SRV\\USERIDS\\client9.id", "SrV/UserIds/client9.id"},
      {"D:\\SRV\\USERIDS\\CLIENT9.ID", "SrV/UserIds/CLIENT9.ID"},
      // "." and ".." are resolved on the text, as DOS does: X need not exist.
      {"D:\\SRV\\.\\X\\..\\USERIDS\\CLIENT7.ID", "SrV/UserIds/client7.id"},
      {"D:\\NOPE\\USERIDS\\CLIENT7.ID", nullptr},
      {"D:\\SRV\\USERIDS\\..\\USERIDS\\CLIENT7.ID", "SrV/UserIds/client7.id"},
  };
  for (const auto& c : cases) {
    int err = -1;
    auto native = ResolvePath(c.dosPath, false, &err);
    if (c.native) {
      ASSERT_TRUE(native) << c.dosPath << " err " << err;
      EXPECT_EQ(*native, Native(c.native)) << c.dosPath;
      EXPECT_EQ(err, 0);
    } else {
      EXPECT_FALSE(native) << c.dosPath;
      EXPECT_EQ(err, 3) << c.dosPath;
    }
  }
}

TEST_F(Paths, ResolutionErrors) {
  MakeDir("USERIDS");
  MakeFile("USERIDS/A.ID");
  struct Case {
    std::string path;
    bool lastMayBeMissing;
    int err;
  } cases[] = {
      {"D:\\USERIDS\\B.ID", false, 2},
      {"D:\\USERIDS\\B.ID", true, 0},  // resolves to the name to create
      {"D:\\NOPE\\B.ID", true, 3},
      {"D:\\USERIDS\\A.ID\\B.ID", true, 3},  // a file used as a directory
      {"Q:\\A.ID", false, 15},
      {"1:\\A.ID", false, 15},
      {"D:\\" + std::string(300, 'X') + "\\A.ID", false, 3},  // longer than a name may be
      {"D:\\" + std::string(5000, 'Y'), true, 3},
      {std::string("D:\\USERIDS\\A\0.ID", 16), false, 2},
  };
  for (const auto& c : cases) {
    int err = -1;
    auto r = ResolveDosPath(c.path, c.lastMayBeMissing, &err);
    EXPECT_EQ(err, c.err) << c.path.substr(0, 40);
    EXPECT_EQ(r.has_value(), c.err == 0) << c.path.substr(0, 40);
  }
  auto created = ResolveDosPath("d:\\userids\\New.Id", true, nullptr);
  ASSERT_TRUE(created);
  EXPECT_FALSE(created->Exists);
  EXPECT_EQ(created->Native, Native("USERIDS/New.Id"));
}

TEST_F(Paths, NamesCp437LacksAreShownAsQuestionMarksAndStillFound) {
  MakeDir("caf\xc3\xa9");                    // café: CP437 has É
  MakeFile("caf\xc3\xa9/r\xe2\x82\xac.id");  // r€.id: CP437 has no €
  MakeFile("caf\xc3\xa9/bad\xff.id");        // not UTF-8
  struct Case {
    const char *dosPath, *native;
  } cases[] = {
      {"D:\\CAF\x90\\R?.ID", "caf\xc3\xa9/r\xe2\x82\xac.id"},
      {"D:\\caf\x82\\BAD?.ID", "caf\xc3\xa9/bad\xff.id"},
  };
  for (const auto& c : cases) {
    auto native = ResolvePath(c.dosPath, false, nullptr);
    ASSERT_TRUE(native) << c.dosPath;
    EXPECT_EQ(*native, Native(c.native));
  }
  EXPECT_EQ(DosNameOf("r\xe2\x82\xac.id"), "R?.ID");
  EXPECT_EQ(DosNameOf("a\\b:c"), "A?B?C");  // DOS separators cannot be part of a name
  // Control characters would split or forge a line of a definition file.
  EXPECT_EQ(DosNameOf("a\r\nb.txt"), "A??B.TXT");
  EXPECT_EQ(DosNameOf("x\x7f\x01\t.id"), "X???.ID");
  EXPECT_EQ(DosNameOf("\xe2\x98\xba.id"), "?.ID");  // a smiley: CP437 holds it at 1
}

// A host path stands for its very entry: a twin that shows alike (another case, or other
// characters CP437 lacks) never answers for it, however the path goes on.
TEST_F(Paths, HostPathsNeverResolveToATwin) {
  for (const char* twin : {"x/ZEMPRAL", "x/zempral", "y/\xe6\x97\xa5", "y/\xe7\xa8\x8b"}) {
    MakeDir(std::string(twin) + "/USERIDS");
    MakeFile(std::string(twin) + "/USERIDS/a.id", twin);
  }
  struct Case {
    std::vector<std::string> host;
    const char* shown;
  } cases[] = {
      {{"x", "zempral"}, "D:\\X\\ZEMPRAL\\"},
      {{"x", "ZEMPRAL"}, "D:\\X\\ZEMPRAL\\"},
      {{"y", "\xe7\xa8\x8b"}, "D:\\Y\\?\\"},
      {{"y", "\xe6\x97\xa5"}, "D:\\Y\\?\\"},
  };
  for (const auto& c : cases) {
    const std::string own = c.host[0] + "/" + c.host[1];
    const DosPath home = DosPath::OfHost('D', c.host, true);
    EXPECT_EQ(home.Text(), c.shown);
    auto read = ResolvePath(home.Join("USERIDS\\A.ID"), false, nullptr);
    ASSERT_TRUE(read) << own;
    EXPECT_EQ(*read, Native(own + "/USERIDS/a.id"));
    auto made = ResolvePath(home.Join("USERIDS\\NEW1.ID"), true, nullptr);
    ASSERT_TRUE(made) << own;
    EXPECT_EQ(*made, Native(own + "/USERIDS/NEW1.ID"));
    // The current directory keeps its host path too: leaving it and coming back lands in it.
    ChDir(home.Join("USERIDS"));
    ASSERT_EQ(IOResult(), 0);
    EXPECT_EQ(*ResolvePath("A.ID", false, nullptr), Native(own + "/USERIDS/a.id"));
    const DosPath here = CurrentDirPath();
    ChDir("D:\\");
    ChDir(here);
    EXPECT_EQ(*ResolvePath("A.ID", false, nullptr), Native(own + "/USERIDS/a.id"));
  }
}

TEST(ShortNames, OnlyDosNamesInCp437) {
  struct Case {
    const char* native;
    bool shortName;
  } cases[] = {
      {"README.TXT", true},
      {"readme.txt", true},
      {"MAKEFILE", true},
      {"A.B", true},
      {"caf\xc3\xa9.txt", true},  // é is in CP437
      {"~$X_1!.{}", true},
      {"longfilename.html", false},
      {"NINECHARS.TXT", false},
      {"A.HTML", false},
      {"A.B.C", false},
      {"A.", false},
      {".PROFILE", false},
      {"", false},
      {"A B.TXT", false},
      {"A+B.TXT", false},
      {"r\xe2\x82\xac.txt", false},  // no € in CP437
      {"a\r\nb.TXT", false},
      {"bad\xff.id", false},  // not UTF-8
  };
  for (const auto& c : cases) EXPECT_EQ(IsShortName(c.native), c.shortName) << c.native;
}

TEST(NativeToDosPath, UpperCaseOnDriveCLongNamesWhole) {
  struct Case {
    const char *native, *dos;
  } cases[] = {
      {"/", "C:\\"},
      {"/work/build/zemadm/zemadm", "C:\\WORK\\BUILD\\ZEMADM\\ZEMADM"},
      {"/srv/a-very-long-directory-name/x", "C:\\SRV\\A-VERY-LONG-DIRECTORY-NAME\\X"},
      {"/srv//./x/../y", "C:\\SRV\\Y"},
      {"/srv/caf\xc3\xa9", "C:\\SRV\\CAF\x90"},
  };
  for (const auto& c : cases) EXPECT_EQ(NativeToDosPath(c.native), c.dos) << c.native;
}

TEST(GetProgramPath, IsThisTestProgramInDosForm) {
  std::string path = GetProgramPath();
  EXPECT_EQ(path.substr(0, 3), "C:\\");
  EXPECT_EQ(path.substr(path.rfind('\\') + 1), "TEST_DOS");
  EXPECT_TRUE(ResolvePath(path, false, nullptr));
}
