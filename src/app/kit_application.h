#pragma once
// The running application: its palettes, its menu bar and status line from the registry, and
// the event source every modal loop reads through (help requests served, right clicks dropped).
#include <array>
#include <cstdint>
#include <string>

#include "dos/paths.h"
#include "platform/tv.h"

using PaletteBytes = std::array<uint8_t, 64>;
extern const std::array<PaletteBytes, 4> AppPalettes;
extern uint8_t AppPaletteIndex;

// Chooses the palette from the screen mode: smBW80 gives 2, smCO80 gives 0, any other 3.
void ChoosePalette(uint16_t screenMode);

class KitApplication : public TApplication {
 public:
  KitApplication();
  void GetEvent(TEvent& event) override;
  TPalette GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  static TMenuBar* InitMenuBar(TRect r);
  static TStatusLine* InitStatusLine(TRect r);
};

void SetHelpFile(const std::string& name);
void SetStartMessage(const std::string& text);
const dos::DosPath& HelpFileName();
const std::string& StartMessage();
// Builds the application, shows the start message, runs until the user quits, destroys the
// application and resets the kit.
void RunApplication();
// Module initialisation: the palette, the help file types, the registry.
void InitKit();
