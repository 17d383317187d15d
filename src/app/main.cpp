// zemadm: the administration console. No configuration; of the arguments only --help and
// --version mean something, every other is ignored.
#include <sysexits.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>

#include "app/startup.h"
#include "app/version.h"
#include "dos/run_error.h"
#include "platform/drivers/driver.h"
#include "platform/program.h"

namespace {

const char* const kUsage =
    "Usage: zemadm [--help | --version]\n"
    "\n"
    "The full-screen administration console of the ZEMPRAL client file-distribution service.\n"
    "It keeps the client ID files (USERIDS/<ID>.ID) and DLOAD files (DLOADS/<name>.DLD) below\n"
    "the directory it lies in; started in a terminal, it shows its menus (F1 help, Alt-X quits).\n"
    "Any other argument is ignored. From a shell or a script: zemctl --help.\n";

// Prints what --help or --version asks for; false when neither is given.
bool AnswerOption(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kUsage, stdout);
      return true;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("%s %s\n", kProgramName, kProgramVersion);
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (AnswerOption(argc, argv)) return std::fflush(stdout) == 0 ? 0 : 74;
  dos::IgnoreFileSizeSignal();
  std::unique_ptr<TDriver> driver = CreateTerminalDriver();
  if (!driver) {
    // The driver has said what is wrong with the terminal itself.
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
      std::fputs("zemadm: standard input and output must be a terminal\n", stderr);
    return 1;
  }
  try {
    TScreen::Init(driver.get());
    RunConsole();
    driver->Restore();
    return 0;
  } catch (const dos::RunError& e) {
    driver->Restore();
    dos::ReportRunError(e);
    return e.Code;
  } catch (const TTerminate& t) {
    driver->Restore();
    // Ended by the signal itself, so the shell sees the usual status.
    RaiseWithDefaultAction(t.Signal);
    return 128 + t.Signal;
  } catch (const TDriverFailure& f) {
    driver->Restore();
    std::fprintf(stderr, "zemadm: %s\n", f.what());
    return 1;
  } catch (const std::exception& e) {
    // Anything else that goes wrong (no memory, say) still gives the terminal back: one line
    // and a status.
    driver->Restore();
    std::fprintf(stderr, "zemadm: %s\n", e.what());
  } catch (...) {
    driver->Restore();
    std::fputs("zemadm: an unexpected failure\n", stderr);
  }
  return EX_SOFTWARE;
}
