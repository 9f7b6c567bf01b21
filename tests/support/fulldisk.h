#pragma once
// A real full disk for one piece of work: `work` runs in a child process whose files cannot
// grow past `limit` bytes (RLIMIT_FSIZE), so that a write fails part way as on a full disk.
// SIGXFSZ is ignored there: the write fails with EFBIG instead of ending the process. Answers
// the child's exit status (what `work` answered), or -1 when it did not end by itself.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <functional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

inline int RunOnFullDisk(rlim_t limit, const std::function<int()> &work) {
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t child = fork();
  if (child < 0)
    return -1;
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit small{};
    getrlimit(RLIMIT_FSIZE, &small);
    small.rlim_cur = limit;
    if (setrlimit(RLIMIT_FSIZE, &small) != 0)
      _exit(125);
    _exit(work());
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR)
      return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
