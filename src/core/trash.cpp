// The freedesktop.org trash: an info file made first (its exclusive creation reserves the name),
// then the file renamed beside it.
#include "core/trash.h"

#include "core/localfile.h"

#include <QDateTime>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file name may hold 255 bytes on the usual Linux file systems; its info file adds these.
constexpr qsizetype kMaxNameBytes = 255;
const QByteArray kInfoSuffix = QByteArrayLiteral(".trashinfo");
// Names tried for one file before giving up ("photo.jpg", "photo 2.jpg", ...).
constexpr int kMaxAttempts = 1000;

QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

bool MakeFolder(const QByteArray &path, mode_t mode) { return mkdir(path.constData(), mode) == 0 || errno == EEXIST; }

// The folder holding `path` and its last part, as bytes.
QByteArray FolderOf(const QByteArray &path) {
  const qsizetype slash = path.lastIndexOf('/');
  return slash <= 0 ? QByteArray("/") : path.left(slash);
}

QByteArray NameOf(const QByteArray &path) { return path.mid(path.lastIndexOf('/') + 1); }

// The top folder of the disk holding `folder`: the last one up the tree on the same device.
QByteArray TopFolder(QByteArray folder, dev_t device) {
  while (folder != "/") {
    const QByteArray parent = FolderOf(folder);
    struct stat info {};
    if (stat(parent.constData(), &info) != 0 || info.st_dev != device)
      break;
    folder = parent;
  }
  return folder;
}

// `name` cut to at most `bytes` bytes without splitting a UTF-8 character, its extension kept
// when it is short.
QByteArray Shortened(const QByteArray &name, qsizetype bytes) {
  if (name.size() <= bytes)
    return name;
  const qsizetype dot = name.lastIndexOf('.');
  const QByteArray extension = dot > 0 && name.size() - dot <= 16 ? name.mid(dot) : QByteArray();
  qsizetype keep = std::max<qsizetype>(1, bytes - extension.size());
  while (keep > 1 && (uchar(name.at(keep)) & 0xC0) == 0x80)
    --keep;
  return name.left(keep) + extension;
}

// The attempt-th name for `name` in the trash: the name itself, then "name 2.ext" and so on.
QByteArray Candidate(const QByteArray &name, int attempt) {
  const qsizetype room = kMaxNameBytes - kInfoSuffix.size() - 8;
  const QByteArray base = Shortened(name, room);
  if (attempt == 1)
    return base;
  const qsizetype dot = base.lastIndexOf('.');
  const qsizetype cut = dot > 0 ? dot : base.size();
  return base.left(cut) + ' ' + QByteArray::number(attempt) + base.mid(cut);
}

// A trash folder: `trash`/files and `trash`/info, made when missing.
struct TrashPlace {
  QByteArray folder;
  QByteArray pathBase; // what the info file's Path is relative to, empty for absolute paths
};

bool Prepare(const QByteArray &trash) {
  return MakeFolder(trash, 0700) && MakeFolder(trash + "/files", 0700) && MakeFolder(trash + "/info", 0700);
}

bool SameDevice(const QByteArray &path, dev_t device) {
  struct stat info {};
  return stat(path.constData(), &info) == 0 && info.st_dev == device;
}

// The trash that takes a file of `device` in `folder`, made when missing; empty when there is
// none that can take it by a rename.
std::optional<TrashPlace> TrashFor(const QByteArray &folder, dev_t device, QString &reason) {
  const QByteArray data = EncodeLocalName(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
  if (!data.isEmpty()) {
    // The user's data folder is made as desktops make it; its trash serves its own disk.
    QByteArray made;
    for (const QByteArray &part : data.split('/')) {
      if (part.isEmpty())
        continue;
      made += '/' + part;
      MakeFolder(made, 0700);
    }
    if (SameDevice(data, device)) {
      const QByteArray trash = data + "/Trash";
      if (!Prepare(trash)) {
        reason = QStringLiteral("La corbeille n'a pas pu être créée : %1").arg(SystemReason(errno));
        return std::nullopt;
      }
      return TrashPlace{trash, {}};
    }
  }
  const QByteArray top = TopFolder(folder, device);
  const QByteArray topBase = top == "/" ? QByteArray() : top;
  const QByteArray uid = QByteArray::number(qulonglong(getuid()));
  // $topdir/.Trash/$uid, when an administrator made $topdir/.Trash a sticky folder.
  struct stat shared {};
  if (lstat((topBase + "/.Trash").constData(), &shared) == 0 && S_ISDIR(shared.st_mode) && (shared.st_mode & S_ISVTX)) {
    const QByteArray trash = topBase + "/.Trash/" + uid;
    if (Prepare(trash) && SameDevice(trash, device))
      return TrashPlace{trash, topBase};
  }
  const QByteArray trash = topBase + "/.Trash-" + uid;
  if (Prepare(trash) && SameDevice(trash, device))
    return TrashPlace{trash, topBase};
  reason = QStringLiteral("Aucune corbeille n'est disponible sur le disque de ce fichier.");
  return std::nullopt;
}

// The info file's text: the original path (percent-encoded bytes) and the time of deletion.
QByteArray InfoText(const QByteArray &path, const TrashPlace &place) {
  QByteArray shown = path;
  if (!place.pathBase.isEmpty() && path.startsWith(place.pathBase + '/'))
    shown = path.mid(place.pathBase.size() + 1);
  return "[Trash Info]\nPath=" + shown.toPercentEncoding("/") +
         "\nDeletionDate=" + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")).toLatin1() +
         '\n';
}

bool WriteAll(int fd, const QByteArray &bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.constData() + done, size_t(bytes.size() - done));
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    done += n;
  }
  return true;
}

} // namespace

QString HomeTrashFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
}

bool MoveToTrash(const QString &path, QString *reason) {
  QString problem;
  const bool moved = [&] {
    QByteArray source = EncodeLocalName(path);
    if (!source.startsWith('/')) {
      char here[4096];
      if (!getcwd(here, sizeof here)) {
        problem = SystemReason(errno);
        return false;
      }
      source = QByteArray(here) + '/' + source;
    }
    struct stat info {};
    if (lstat(source.constData(), &info) != 0) {
      problem = errno == ENOENT ? QStringLiteral("Le fichier n'existe plus.") : SystemReason(errno);
      return false;
    }
    const std::optional<TrashPlace> place = TrashFor(FolderOf(source), info.st_dev, problem);
    if (!place)
      return false;
    const QByteArray name = NameOf(source);
    const QByteArray text = InfoText(source, *place);
    for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
      const QByteArray trashed = Candidate(name, attempt);
      const QByteArray infoFile = place->folder + "/info/" + trashed + kInfoSuffix;
      const int fd = open(infoFile.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd < 0 && errno == EEXIST)
        continue; // the name is taken in the trash: the next one
      if (fd < 0) {
        problem = SystemReason(errno);
        return false;
      }
      const bool written = WriteAll(fd, text);
      const bool closed = close(fd) == 0;
      if (!written || !closed) {
        problem = QStringLiteral("écriture impossible dans la corbeille");
        unlink(infoFile.constData());
        return false;
      }
      // A file already there under that name (left without its info file) is never replaced.
      const QByteArray target = place->folder + "/files/" + trashed;
      if (renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
      const int error = errno;
      unlink(infoFile.constData());
      if (error == EEXIST)
        continue;
      problem = SystemReason(error);
      return false;
    }
    problem = QStringLiteral("La corbeille tient déjà trop de fichiers de ce nom.");
    return false;
  }();
  if (!moved && reason)
    *reason = problem;
  return moved;
}
