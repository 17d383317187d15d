/*
 * Raises real signals in forked children to check when a quit signal takes effect. Each child
 * writes its progress into a pipe, and the parent checks that text and the wait status: the text
 * shows how far the body ran, the status whether a signal or a normal exit ended it. With
 * CatchQuitSignals the signal still ends the process; with QuitSignalsTold the run goes on and can
 * ask which one came.
 */
#include "dos/quit_hold.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>

namespace {

struct Ending {
  std::string Said;  // what the child wrote before it ended
  int Status = 0;
};

// Runs `body` in a child whose quit signals are caught as zemctl catches them; `say` writes to
// the parent.
Ending InChild(const std::function<void(const std::function<void(const char*)>&)>& body) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    body([&](const char* text) { [[maybe_unused]] auto n = write(fds[1], text, strlen(text)); });
    // _exit skips the exit handlers and stdio buffers copied from the test runner.
    _exit(0);
  }
  // While the parent holds a write end itself, read never returns 0 and the loop below would hang.
  close(fds[1]);
  Ending e;
  char buf[256];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) e.Said.append(buf, size_t(n));
  close(fds[0]);
  waitpid(pid, &e.Status, 0);
  return e;
}

bool EndedBy(int status, int sig) {
  return WIFSIGNALED(status) && WTERMSIG(status) == sig;
}

TEST(QuitHold, ASignalDuringAHoldWaitsForTheLastHoldToEnd) {
  const Ending e = InChild([](const auto& say) {
    dos::CatchQuitSignals();
    {
      dos::QuitHold outer;
      {
        dos::QuitHold inner;
        raise(SIGTERM);
        say("written;");
      }
      say("inner ended;");
    }
    say("not reached");
  });
  EXPECT_EQ(e.Said, "written;inner ended;");
  EXPECT_TRUE(EndedBy(e.Status, SIGTERM)) << e.Status;
}

TEST(QuitHold, OutsideAHoldTheDefaultActionAtOnce) {
  const Ending e = InChild([](const auto& say) {
    dos::CatchQuitSignals();
    raise(SIGINT);
    say("not reached");
  });
  EXPECT_EQ(e.Said, "");
  EXPECT_TRUE(EndedBy(e.Status, SIGINT)) << e.Status;
}

TEST(QuitHold, ToldOfASignalTheRunGoesOnToItsEnd) {
  const Ending e = InChild([](const auto& say) {
    dos::QuitSignalsTold told;
    {
      dos::QuitHold hold;
      raise(SIGHUP);
      // The signal has already been raised here, yet Signal() stays 0 until the hold ends.
      say(told.Signal() == 0 ? "held;" : "told during the hold;");
    }
    raise(SIGTERM);  // the first one counts
    say(told.Signal() == SIGHUP ? "told SIGHUP" : "told another");
  });
  EXPECT_EQ(e.Said, "held;told SIGHUP");
  EXPECT_TRUE(WIFEXITED(e.Status) && WEXITSTATUS(e.Status) == 0) << e.Status;
}

// nohup and background jobs: a signal ignored at start is never caught.
TEST(QuitHold, ASignalIgnoredAtStartStaysIgnored) {
  const Ending e = InChild([](const auto& say) {
    // Must come before told is constructed, so that it finds the signal already ignored.
    signal(SIGHUP, SIG_IGN);
    dos::QuitSignalsTold told;
    {
      dos::QuitHold hold;
      raise(SIGHUP);
    }
    say(told.Signal() == 0 ? "ignored" : "told");
  });
  EXPECT_EQ(e.Said, "ignored");
  EXPECT_TRUE(WIFEXITED(e.Status) && WEXITSTATUS(e.Status) == 0) << e.Status;
}

}  // namespace
