#pragma once
// Command-line tools the tests run to their end (validators, cpack, dpkg, lintian), and a file
// of the build folder that such a tool rewrites, put back as it was once the test is over.

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <utility>

struct ToolRun {
  int exitCode = -1; // -1: it crashed, or did not end within four minutes
  QString output;    // its standard output and error, as they came
};

inline ToolRun RunTool(const QString &program, const QStringList &arguments,
                       const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(),
                       const QString &folder = QString()) {
  QProcess process;
  process.setProcessEnvironment(env);
  process.setProcessChannelMode(QProcess::MergedChannels);
  if (!folder.isEmpty())
    process.setWorkingDirectory(folder);
  process.start(program, arguments);
  if (!process.waitForFinished(240000) || process.exitStatus() != QProcess::NormalExit) {
    process.kill();
    process.waitForFinished();
    return {-1, QString::fromLocal8Bit(process.readAll())};
  }
  return {process.exitCode(), QString::fromLocal8Bit(process.readAll())};
}

// Keeps the bytes of `path` (or that it did not exist) and puts them back when destroyed.
class KeptFile {
public:
  explicit KeptFile(QString path) : m_path(std::move(path)) {
    QFile file(m_path);
    m_existed = file.open(QIODevice::ReadOnly);
    if (m_existed)
      m_bytes = file.readAll();
  }
  ~KeptFile() {
    QFile file(m_path);
    if (!m_existed)
      file.remove();
    else if (file.open(QIODevice::WriteOnly))
      file.write(m_bytes);
  }
  KeptFile(const KeptFile &) = delete;
  KeptFile &operator=(const KeptFile &) = delete;
  const QString &path() const { return m_path; }

private:
  QString m_path;
  QByteArray m_bytes;
  bool m_existed = false;
};
