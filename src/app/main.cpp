// zemadm: the administration console. No arguments, no configuration.
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "app/startup.h"
#include "dos/run_error.h"
#include "platform/drivers/driver.h"
#include "platform/program.h"

int main() {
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
  }
}
