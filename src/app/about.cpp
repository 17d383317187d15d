#include "app/about.h"

#include "app/kit_application.h"
#include "app/version.h"
#include "dialogs/message_box.h"

void ShowStartMessage() {
  if (!StartMessage().empty()) ShowMessage(StartMessage(), "Start Message");
}

void ShowAbout() {
  ShowMessage(std::string(ProgramName) + "\rversion " + ProgramVersion + "\r\r" + CopyrightLine +
                  "\r" + DocumentationLine,
              "About");
}
