// Runs a check in a child process that has given up root for another user: root ignores
// permission bits and may keep any owner, so the rules for administrators need one.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <vector>

// The child's exit status: what `check` returns (0 for all well); 99 when it could not become
// the user (not root), -1 when it ended otherwise. Users and groups need no entry in
// /etc/passwd: ids are enough.
inline int AsUser(uid_t uid, gid_t gid, std::vector<gid_t> groups,
                  const std::function<int()>& check) {
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (geteuid() != 0 || setgroups(groups.size(), groups.data()) != 0 || setgid(gid) != 0 ||
        setuid(uid) != 0)
      _exit(99);
    _exit(check());
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}
