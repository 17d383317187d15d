/*
 * Holds 26 drive slots, each a native root with a current directory below it, plus the current
 * letter and one pending result, in a single static state. Lookups turn a letter into its slot
 * through Find. ChDir checks a path in full before it stores the resolved names and drive, and
 * leaves its outcome for IOResult to hand out once.
 */
#include "dos/drives.h"

#include <unistd.h>

#include <array>
#include <optional>

#include "dos/cp437.h"
#include "dos/host.h"
#include "dos/paths.h"
#include "dos/search.h"

namespace dos {
namespace {

struct Drive {
  std::string Root;                  // "" for "/"
  std::vector<std::string> Current;  // native names below root
};

struct State {
  std::array<std::optional<Drive>, 26> Drives;
  char Current = 'C';
  int IoResult = 0;
};

State MakeStartState() {
  State s;
  s.Drives['C' - 'A'] = Drive{"", SplitNativePath(NativeWorkingDirectory())};
  return s;
}

// Built at the first call, so C: starts in the working directory of that moment.
State& S() {
  static State state = MakeStartState();
  return state;
}

// Null for a character that is no letter as well as for a letter not mapped; the range test comes
// first because it guards the index.
Drive* Find(char letter) {
  char l = DosUpCase(letter);
  if (l < 'A' || l > 'Z' || !S().Drives[l - 'A']) return nullptr;
  return &*S().Drives[l - 'A'];
}

}  // namespace

void AddDrive(char letter, const std::string& nativeDir) {
  std::string dir = nativeDir;
  if (dir.empty() || dir[0] != '/') dir = NativeWorkingDirectory() + "/" + dir;
  std::string root;
  // Each part brings its own leading slash, so none is left at the end, and a path without parts
  // gives "", the form kept for "/".
  for (auto& part : SplitNativePath(dir)) root += "/" + part;
  char l = DosUpCase(letter);
  if (l < 'A' || l > 'Z') return;
  S().Drives[l - 'A'] = Drive{root, {}};
}

void ResetDosState() {
  S() = MakeStartState();
  DosError = 0;
}

bool DriveExists(char letter) {
  return Find(letter) != nullptr;
}

char CurrentDrive() {
  return S().Current;
}

std::string GetDir(uint8_t drive) {
  // 3 gives 'A' + 2 = 'C'; numbers above 26 count as the current drive, like 0.
  char letter = drive == 0 || drive > 26 ? S().Current : char('A' + drive - 1);
  std::string out{letter, ':', '\\'};
  const Drive* slot = Find(letter);
  if (!slot) return out;
  for (size_t i = 0; i < slot->Current.size(); ++i) {
    if (i) out += '\\';
    out += DosNameOf(slot->Current[i]);
  }
  return out;
}

void ChDir(const DosPath& path) {
  State& s = S();
  // Every ChDir leaves its own outcome for IOResult.
  auto fail = [&s](int code) { s.IoResult = code; };
  s.IoResult = 0;
  const std::string& typed = path.Typed();
  // A bare letter only switches drives and keeps that drive's own directory, so it is handled
  // before any path is resolved.
  if (!path.IsHost() && typed.size() == 2 && typed[1] == ':') {
    char l = DosUpCase(typed[0]);
    if (!DriveExists(l)) return fail(15);
    s.Current = l;
    return;
  }
  if (path.empty()) return fail(3);
  int err = 0;
  auto r = ResolveDosPath(path, false, &err);
  if (!r) return fail(err == 15 ? 15 : 3);
  if (!r->IsDirectory) return fail(3);
  // A directory we may not list, or not reach into, would be a dead end.
  if (CurrentHost().Access(r->Native.c_str(), R_OK | X_OK) != 0) return fail(5);
  // Stored last, after every check, so that a failure leaves both the directory and the current
  // drive as they were.
  Find(r->Drive)->Current = r->NativeComponents;
  s.Current = r->Drive;
}

DosPath CurrentDirPath() {
  return DosPath::OfHost(S().Current, DriveCurrentDir(S().Current), true);
}

int IOResult() {
  int r = S().IoResult;
  S().IoResult = 0;
  return r;
}

std::string DriveRoot(char letter) {
  const Drive* slot = Find(letter);
  return slot ? slot->Root : std::string();
}

const std::vector<std::string>& DriveCurrentDir(char letter) {
  // Static, so that the reference returned for a missing drive stays valid after the call.
  static const std::vector<std::string> none;
  const Drive* slot = Find(letter);
  return slot ? slot->Current : none;
}

}  // namespace dos
