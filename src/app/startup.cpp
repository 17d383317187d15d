/*
 * Declares the console's menus and status line, then starts the application with its home
 * directory, help file and start message in place. RunConsole only supplies the program's
 * directory; RunConsoleAt does the work and returns once RunApplication does.
 */
#include "app/startup.h"

#include "app/about.h"
#include "app/check_window.h"
#include "app/kit_application.h"
#include "app/registry.h"
#include "app/version.h"
#include "clientid/create_id_wizard.h"
#include "clientid/edit_id_wizard.h"
#include "definitions/home_dir.h"
#include "dload/create_dload_wizard.h"
#include "dload/edit_dload_wizard.h"
#include "dos/paths.h"

std::string StartText() {
  return std::string(kProgramName) + " " + kProgramVersion + "\r\r" + kCopyrightLine + "\r" +
         kDocumentationLine;
}

void DeclareMenus() {
  AddSubMenu("\xF0");
  AddMenuItem("About", "", 0, ShowAbout);
  AddSubMenu("~C~reate");
  AddMenuItem("Create ~I~D", "", 0, CreateIdWizard);
  AddMenuLine();
  AddMenuItem("Create ~D~LOAD", "", 0, CreateDloadWizard);
  AddSubMenu("~E~dit");
  AddMenuItem("Edit existing ~I~D", "", 0, EditIdWizard);
  AddMenuItem("Edit existing ~D~LOAD", "", 0, EditDloadWizard);
  AddMenuLine();
  AddMenuItem("~C~heck definitions", "", 0, CheckDefinitions);
  // Has to follow its item directly: the counter then still holds that item's number, here 11, as
  // menu titles and separators count too.
  SetCheckHelpContext(Registry().EntryCounter);  // F1 in its window gives its topic
  AddSubMenu("~Q~uit");
  AddMenuItem("~Q~uit", "", 0, MarkerQuit);
  AddStatusItem("~Alt-X~ Exit", kbAltX, MarkerQuit);
  AddStatusItem("~F1~ Help", kbF1, MarkerHelp);
  // Without Alt (xterm's defaults send it as an 8-bit character) the keyboard still reaches
  // the menus.
  AddStatusItem("~F10~ Menu", kbF10, MarkerMenu);
  // A caption with key code 0; the marker gives it a standard command, so no binding is made.
  AddStatusItem(std::string(kProgramName) + " " + kProgramVersion + "  " + kCopyrightNotice, 0,
                MarkerZoom);
}

void RunConsole() {
  RunConsoleAt(ProgramDirectory());
}

void RunConsoleAt(const dos::DosPath& homeDir) {
  // Comes before DeclareMenus because it initialises the registry; the declarations must in turn
  // be complete before RunApplication builds the application.
  InitKit();
  SetHomeDir(homeDir);
  DeclareMenus();
  SetHelpFile("zemadm.hlp");
  SetStartMessage(StartText());
  RunApplication();
}
