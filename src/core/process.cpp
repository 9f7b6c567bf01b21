// A detached start by a double fork: the intermediate child ends at once and is reaped here, the
// program itself is adopted by init. A close-on-exec pipe tells whether exec worked.
#include "core/process.h"

#include "core/localfile.h"

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

bool StartDetachedProgram(const QString &program, const QStringList &arguments) {
  // Everything the children need is made before the fork: after it, in a program with threads,
  // only async-signal-safe calls are allowed.
  std::vector<QByteArray> bytes;
  bytes.reserve(size_t(arguments.size()) + 1);
  bytes.push_back(EncodeLocalName(program));
  for (const QString &argument : arguments)
    bytes.push_back(EncodeLocalName(argument));
  std::vector<char *> argv;
  for (QByteArray &b : bytes)
    argv.push_back(b.data());
  argv.push_back(nullptr);

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0)
    return false;
  const pid_t child = fork();
  if (child < 0) {
    close(report[0]);
    close(report[1]);
    return false;
  }
  if (child == 0) {
    setsid();
    const pid_t started = fork();
    if (started == 0) {
      execv(argv[0], argv.data());
      const int error = errno;
      [[maybe_unused]] const ssize_t n = write(report[1], &error, sizeof error);
      _exit(127);
    }
    _exit(started < 0 ? 1 : 0);
  }
  close(report[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  ssize_t n;
  while ((n = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && n == 0;
}
