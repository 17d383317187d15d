#include "app/kit_application.h"

#include <optional>

#include "app/about.h"
#include "app/help_service.h"
#include "app/registry.h"
#include "definitions/home_dir.h"
#include "dos/drives.h"
#include "dos/paths.h"

namespace {
// 0: 80-column colour.
constexpr PaletteBytes kColour = {
    0x71, 0x70, 0x76, 0x74, 0x20, 0x26, 0x24, 0x12, 0x17, 0x12, 0x31, 0x31, 0x17, 0x71, 0x00, 0x31,
    0x30, 0x31, 0x13, 0x13, 0x30, 0x21, 0x00, 0x75, 0x70, 0x71, 0x13, 0x13, 0x70, 0x50, 0x00, 0x70,
    0x70, 0x72, 0x13, 0x13, 0x70, 0x71, 0x70, 0x70, 0x20, 0x21, 0x20, 0x76, 0x21, 0x70, 0x30, 0x31,
    0x35, 0x17, 0x20, 0x17, 0x20, 0x72, 0x31, 0x31, 0x31, 0x21, 0x30, 0x31, 0x13, 0x00, 0x00, 0x3F};
// 2: 80-column black and white (NO_COLOR). Entry 7, a highlighted menu item's hot letter, is
// 0x7F where the item itself is 0x70: the same byte would hide the letter without colour.
constexpr PaletteBytes kBlackWhite = {
    0x77, 0x2D, 0x29, 0x2F, 0x70, 0x79, 0x7F, 0x07, 0x0F, 0x07, 0x70, 0x70, 0x07, 0x70, 0x00, 0x07,
    0x0F, 0x07, 0x70, 0x70, 0x07, 0x70, 0x00, 0x70, 0x70, 0x70, 0x07, 0x07, 0x70, 0x07, 0x00, 0x70,
    0x7F, 0x7F, 0x7F, 0x7F, 0x70, 0x70, 0x70, 0x7F, 0x70, 0x7E, 0x07, 0x79, 0x7F, 0x70, 0x70, 0x70,
    0x7F, 0x30, 0x1B, 0x7E, 0x7E, 0x70, 0x78, 0x07, 0x30, 0x07, 0x3F, 0x30, 0x6E, 0x00, 0x00, 0x3F};
// 3: every other screen mode (monochrome, more than 25 rows).
constexpr PaletteBytes kMonochrome = {
    0x70, 0x70, 0x78, 0x7F, 0x07, 0x07, 0x0F, 0x07, 0x0F, 0x07, 0x70, 0x70, 0x07, 0x70, 0x00, 0x07,
    0x0F, 0x07, 0x70, 0x70, 0x07, 0x70, 0x00, 0x70, 0x7F, 0x7F, 0x70, 0x07, 0x70, 0x07, 0x00, 0x70,
    0x7F, 0x7F, 0x70, 0x07, 0x70, 0x70, 0x7F, 0x7F, 0x07, 0x0F, 0x0F, 0x78, 0x0F, 0x78, 0x07, 0x0F,
    0x0F, 0x0F, 0x70, 0x0F, 0x07, 0x70, 0x70, 0x70, 0x07, 0x70, 0x0F, 0x07, 0x07, 0x00, 0x00, 0x3F};
}  // namespace

// Index 1 is chosen by no screen mode; the colour palette stands in.
const std::array<PaletteBytes, 4> AppPalettes = {kColour, kColour, kBlackWhite, kMonochrome};
uint8_t AppPaletteIndex = 0;

namespace {
dos::DosPath helpFileName;
std::string startMessage;
}  // namespace

void ChoosePalette(uint16_t screenMode) {
  if (screenMode == smBW80)
    AppPaletteIndex = 2;
  else if (screenMode == smCO80)
    AppPaletteIndex = 0;
  else
    AppPaletteIndex = 3;
}

void InitKit() {
  ChoosePalette(ScreenMode);
  helpFileName = dos::DosPath();
  startMessage.clear();
  ResetRegistry();
}

const dos::DosPath& HelpFileName() {
  return helpFileName;
}
const std::string& StartMessage() {
  return startMessage;
}

void SetStartMessage(const std::string& text) {
  startMessage = text.substr(0, 255);
}

void SetHelpFile(const std::string& name) {
  // First the current directory, then the program's own; a directory never counts. Kept as
  // the host path of the very file found: the Edit-ID wizard changes the current directory,
  // and a twin of the program's directory must not answer for it.
  helpFileName = dos::DosPath();
  for (const dos::DosPath& candidate :
       {dos::CurrentDirPath().Join(name), ProgramDirectory().Join(name)}) {
    int err = 0;
    auto r = dos::ResolveDosPath(candidate, false, &err);
    if (r && r->Exists && !r->IsDirectory) {
      helpFileName = dos::HostPathOf(*r);
      return;
    }
  }
}

KitApplication::KitApplication()
    : TApplication(TProgram::Parts{&KitApplication::InitStatusLine, &KitApplication::InitMenuBar,
                                   &TProgram::InitDeskTop}) {}

TMenuBar* KitApplication::InitMenuBar(TRect r) {
  r.b.y = r.a.y + 1;
  return new TMenuBar(r, NewMenu(Registry().MenuFirst));
}

TStatusLine* KitApplication::InitStatusLine(TRect r) {
  r.a.y = r.b.y - 1;
  return new TStatusLine(r, NewStatusDef(0, 65000, Registry().StatusFirst));
}

TPalette KitApplication::GetPalette() const {
  const PaletteBytes& p = AppPalettes[AppPaletteIndex];
  return TPalette(reinterpret_cast<const char*>(p.data()), p.size());
}

void KitApplication::GetEvent(TEvent& event) {
  TApplication::GetEvent(event);
  if (event.What == evCommand && event.Message.Command == cmHelp) {
    ServeHelp(event);
  } else if (event.What == evMouseDown && event.Mouse.Buttons != mbLeftButton) {
    event.What = evNothing;
  }
}

void KitApplication::HandleEvent(TEvent& event) {
  TApplication::HandleEvent(event);
  if (event.What == evCommand) DispatchCommand(event.Message.Command);
  ClearEvent(event);
}

void RunApplication() {
  // The kit is reset however the run ends: by Quit, or by a run-time error or a signal
  // unwinding through it.
  struct ResetKit {
    ~ResetKit() {
      ResetRegistry();
      helpFileName = dos::DosPath();
      startMessage.clear();
    }
  } reset;
  KitApplication app;
  ShowStartMessage();
  app.Run();
}
