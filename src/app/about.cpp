#include "app/about.h"

#include "app/kit_application.h"
#include "app/version.h"
#include "dialogs/message_box.h"

void ShowStartMessage() {
  if (!StartMessage().empty()) ShowMessage(StartMessage(), "Start Message");
}

void ShowAbout() {
  ShowMessage(std::string(kProgramName) + "\rversion " + kProgramVersion + "\r\r" + kCopyrightLine +
                  "\r" + kDocumentationLine,
              "About");
}
