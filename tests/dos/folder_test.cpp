/*
 * Checks how files in a folder are read, stamped and saved when symbolic links are about, and
 * which question a save must ask first. Save and Read turn the outcome of a TextWriter or
 * TextReader into a word, so that tables can compare it. FaultHost takes openat2 away or swaps a
 * link in just before a chosen call. OUT/secret.conf lies outside the folder, and its unchanged
 * text shows that nothing was written through a link.
 */
#include "dos/folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "dos/text_file.h"
#include "fault_host.h"
#include "temp_tree.h"

using namespace dos;
using Call = FaultHost::Call;
using V = std::vector<std::string>;

namespace {

class Folders : public TempTree {
 protected:
  void SetUp() override {
    TempTree::SetUp();
    MakeDir("IDS");
    MakeDir("OUT");
    MakeFile("OUT/secret.conf", "ROOT'S\n");
    MakeFile("IDS/REAL.ID", "REAL\r\n");
  }
  // Opens the folder anew on each call and takes the name as spelled, without looking it up
  // through NameOf.
  FolderFile File(const std::string& name) {
    return {std::make_shared<const Folder>(DosPath("D:\\IDS")), name};
  }
  // The target is stored as given, so a relative one counts from IDS: "../OUT/secret.conf" leads
  // out of the folder, "REAL.ID" stays in it.
  void Link(const std::string& target, const std::string& name) {
    ASSERT_EQ(symlink(target.c_str(), Native("IDS/" + name).c_str()), 0);
  }
  // "saved", "refused" (a link not followed) or "error N".
  std::string Save(const std::string& name, const std::string& line) {
    try {
      TextWriter w(File(name));
      w.WriteLine(line);
      w.Close();
      return "saved";
    } catch (const RefusedLink&) {
      return "refused";
    } catch (const RunError& e) {
      return "error " + std::to_string(e.Code);
    }
  }
  std::string Read(const std::string& name) {
    try {
      TextReader r(File(name));
      std::string line;
      // An empty file and an empty first line both come back as "".
      return r.ReadLine(line) ? line : "";
    } catch (const RefusedLink&) {
      return "refused";
    } catch (const RunError& e) {
      return "error " + std::to_string(e.Code);
    }
  }
};

// Without openat2 (an old kernel, or a container's filter answering EPERM) no link is followed.
enum class Kernel { Openat2, NoOpenat2, Filtered };

TEST_F(Folders, ALinkIsFollowedOnlyWhereItStaysInside) {
  // One link for each way to go: to a neighbour, out by an absolute path, out by "..", to nothing,
  // and to itself.
  Link("REAL.ID", "INSIDE.ID");
  Link(Native("OUT/secret.conf"), "ABS.ID");
  Link("../OUT/secret.conf", "UP.ID");
  Link("NOWHERE.ID", "DEAD.ID");
  Link("LOOP.ID", "LOOP.ID");
  struct Case {
    const char* name;
    const char* openat2;  // what reading and saving do where the kernel confines links
    const char* without;  // and where it cannot
  } cases[] = {
      {"INSIDE.ID", "REAL", "refused"},  {"ABS.ID", "refused", "refused"},
      {"UP.ID", "refused", "refused"},   {"DEAD.ID", "refused", "refused"},
      {"LOOP.ID", "refused", "refused"}, {"REAL.ID", "REAL", "REAL"},
  };
  for (Kernel kernel : {Kernel::Openat2, Kernel::NoOpenat2, Kernel::Filtered}) {
    FaultHost host;
    if (kernel != Kernel::Openat2)
      host.Fail(Call::OpenAt2, kernel == Kernel::Filtered ? EPERM : ENOSYS);
    ScopedHost use(host);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " kernel " + std::to_string(int(kernel)));
      const std::string want = kernel == Kernel::Openat2 ? c.openat2 : c.without;
      EXPECT_EQ(Read(c.name), want);
      // Only refused names are saved in this loop. A save that went through would change REAL.ID,
      // and the next kernel's rows would no longer read "REAL"; the one through INSIDE.ID
      // therefore waits until after the loop.
      if (want == "refused") {
        EXPECT_THROW(StampOf(File(c.name)), RefusedLink);
        EXPECT_EQ(Save(c.name, "NEW"), "refused");
      }
    }
  }
  EXPECT_EQ(Contents("OUT/secret.conf"), "ROOT'S\n");
  EXPECT_EQ(Listing("OUT"), V{"secret.conf"});
  // A link that stays inside is saved through: the file it leads to is replaced, the link stays.
  EXPECT_EQ(Save("INSIDE.ID", "NEW"), "saved");
  EXPECT_TRUE(std::filesystem::is_symlink(Native("IDS/INSIDE.ID")));
  EXPECT_EQ(Contents("IDS/REAL.ID"), "NEW\r\n");
  // No NOWHERE.ID was made through DEAD.ID, and no working file of a save is left behind.
  EXPECT_EQ(Listing("IDS"), (V{"ABS.ID", "DEAD.ID", "INSIDE.ID", "LOOP.ID", "REAL.ID", "UP.ID"}));
}

// Links are confined below the folder, not on the way to it: the caller chose the folder, so
// LINKED opens as IDS.
TEST_F(Folders, TheFolderItselfMayBeALink) {
  ASSERT_EQ(symlink(Native("IDS").c_str(), Native("LINKED").c_str()), 0);
  FolderFile f{std::make_shared<const Folder>(DosPath("D:\\LINKED")), "REAL.ID"};
  TextWriter w(f);
  w.WriteLine("VIA THE LINK");
  w.Close();
  EXPECT_EQ(Contents("IDS/REAL.ID"), "VIA THE LINK\r\n");
  // NameIn goes by the directory and not by the path's text: the folder was opened as D:\LINKED,
  // yet a path through D:\IDS is found in it, while one in D:\OUT gives nullopt.
  EXPECT_EQ(NameIn(*f.In, DosPath("D:\\IDS\\REAL.ID")), "REAL.ID");
  EXPECT_EQ(NameIn(*f.In, DosPath("D:\\OUT\\SECRET.CONF")), std::nullopt);
}

// A link swapped in at any moment cannot redirect a save: before the writer looks, it is
// refused; after, the rename replaces the link itself.
TEST_F(Folders, ALinkSwappedInIsNeverWrittenThrough) {
  for (Call when : {Call::Create, Call::Rename}) {
    SCOPED_TRACE(int(when));
    MakeFile("IDS/VICTIM.ID", "OLD\r\n");
    FaultHost host;
    // Runs once, right before the new file is created or right before it is renamed into place. By
    // then the writer has looked at VICTIM.ID, so the save succeeds and the link is what gets
    // replaced.
    host.Before(when, [this] {
      std::filesystem::remove(Native("IDS/VICTIM.ID"));
      Link(Native("OUT/secret.conf"), "VICTIM.ID");
    });
    ScopedHost use(host);
    TextWriter w(File("VICTIM.ID"));
    w.WriteLine("NEW");
    w.Close();
    EXPECT_FALSE(std::filesystem::is_symlink(Native("IDS/VICTIM.ID")));
    EXPECT_EQ(Contents("IDS/VICTIM.ID"), "NEW\r\n");
    EXPECT_EQ(Contents("OUT/secret.conf"), "ROOT'S\n");
    EXPECT_EQ(Listing("OUT"), V{"secret.conf"});
  }
  // Swapped in after the writer was made, before it saves: refused, nothing written.
  MakeFile("IDS/LATE.ID", "OLD\r\n");
  TextWriter w(File("LATE.ID"));
  w.WriteLine("NEW");
  std::filesystem::remove(Native("IDS/LATE.ID"));
  Link(Native("OUT/secret.conf"), "LATE.ID");
  // Close looks at the name again, so a check made only when the writer was built would not pass
  // here.
  EXPECT_THROW(w.Close(), RefusedLink);
  EXPECT_EQ(Contents("OUT/secret.conf"), "ROOT'S\n");
}

TEST_F(Folders, NamesAreFoundWithoutRegardToCaseAndARefusedLinkIsNamed) {
  MakeFile("IDS/client7.id", "X\r\n");
  Link(Native("OUT/secret.conf"), "VICTIM.ID");
  auto folder = std::make_shared<const Folder>(DosPath("D:\\IDS"));
  // An existing file gives its spelling on disk; a name not found, such as NEW.ID below, comes
  // back as asked for, ready to be created.
  EXPECT_EQ(folder->NameOf("CLIENT7.ID"), "client7.id");
  EXPECT_EQ(folder->NameOf("REAL.ID"), "REAL.ID");
  EXPECT_EQ(folder->NameOf("NEW.ID"), "NEW.ID");
  EXPECT_EQ(folder->Shown(), "IDS");
  try {
    StampOf(FolderFile{folder, "VICTIM.ID"});
    // Without this, a StampOf that followed the link would throw nothing and skip the checks in
    // the handler.
    ADD_FAILURE() << "followed";
  } catch (const RefusedLink& e) {
    EXPECT_EQ(e.Code, 5);
    EXPECT_EQ(e.Path, "D:\\IDS\\VICTIM.ID");
    EXPECT_EQ(e.Note,
              "a symbolic link to " + Native("OUT/secret.conf") +
                  ", not followed: links in IDS are followed only where they stay inside it");
  }
  // A missing folder fails on opening, before any file in it is named.
  EXPECT_THROW(Folder(DosPath("D:\\NONE")), RunError);
}

TEST(SaveQuestions, OneRuleForEveryWizardAndBothPrograms) {
  const FileStamp none{};
  const FileStamp read{true, 1, 100, 10, 1000, 0100660};
  // Each copy differs from read in one member only, so its row shows whether that member counts: a
  // new time or inode does, a new mode does not.
  FileStamp touched = read, renamed = read, chmodded = read;
  touched.ModifiedNs = 2000;
  renamed.Inode = 101;  // a save by rename: the same name, another file
  chmodded.Mode = 0100600;
  struct Case {
    FileStamp now;
    const FileStamp* read;
    // True when the save goes to the file that was read; false when that file lies elsewhere and
    // the target is another name.
    bool savesRead;
    SaveQuestion question;
    const char* what;
  } cases[] = {
      {none, nullptr, false, SaveQuestion::None, "a new file"},
      {read, nullptr, false, SaveQuestion::Replace, "a file not read"},
      {read, &read, true, SaveQuestion::None, "the file read, as read"},
      {chmodded, &read, true, SaveQuestion::None, "only its mode changed"},
      {touched, &read, true, SaveQuestion::Changed, "written since"},
      {renamed, &read, true, SaveQuestion::Changed, "replaced by rename since"},
      {none, &read, true, SaveQuestion::Changed, "gone since"},
      {renamed, &read, false, SaveQuestion::Replace, "read elsewhere, another file here"},
      {none, &read, false, SaveQuestion::None, "read elsewhere, none here"},
      {read, &read, false, SaveQuestion::None, "read elsewhere through another link"},
  };
  // When saving what was read, a stamp that differs, or a file now gone, asks Changed. When saving
  // elsewhere, only a different file in the way asks Replace: inode 101 against the 100 read does,
  // while the same stamp means the same file under another link and asks nothing.
  for (const auto& c : cases)
    EXPECT_EQ(QuestionBeforeSaving(c.now, c.read, c.savesRead), c.question) << c.what;
}

}  // namespace
