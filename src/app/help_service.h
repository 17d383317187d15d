#pragma once
// F1 anywhere: the help window over the application.
#include <cstdint>
#include <memory>

#include "platform/drivers/events.h"
#include "platform/help/help_file.h"
#include "platform/window.h"

// True while a help request is being served (the help window or its error box is up).
bool HelpInUse();

// Serves a cmHelp event: shows the help window, or says that the help file cannot be opened,
// and clears the event; leaves the event as it is while help is already being served.
void ServeHelp(TEvent& event);

// The help window: a gray window titled "Help" holding a help viewer with a vertical scroll
// bar, showing the topic for a context. It owns the help file.
class KitHelpWindow : public TWindow {
 public:
  KitHelpWindow(std::unique_ptr<THelpFile> helpFile, uint16_t context);
  TPalette GetPalette() const override;
};
