// The freedesktop.org trash: an info file made first (its exclusive creation reserves the name),
// then the file renamed beside it.
#include "core/trash.h"

#include "core/localfile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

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

// A mount point as /proc/self/mountinfo writes it: space, tab, newline and backslash as octal
// escapes.
QByteArray Unescaped(const QByteArray &field) {
  QByteArray plain;
  for (qsizetype i = 0; i < field.size(); ++i) {
    if (field.at(i) == '\\' && i + 3 < field.size()) {
      bool ok = false;
      const int code = field.mid(i + 1, 3).toInt(&ok, 8);
      if (ok && code > 0 && code < 256) {
        plain += char(code);
        i += 3;
        continue;
      }
    }
    plain += field.at(i);
  }
  return plain;
}

// The deepest mount point holding `folder` (a path without symbolic links), as the system lists
// them; empty when the list cannot be read.
QByteArray MountPointOf(const QByteArray &folder) {
  FILE *list = std::fopen("/proc/self/mountinfo", "re");
  if (!list)
    return {};
  QByteArray found;
  char *line = nullptr;
  size_t size = 0;
  while (getline(&line, &size, list) > 0) {
    // "id parent major:minor root mount-point options ..."
    const QList<QByteArray> fields = QByteArray(line).split(' ');
    if (fields.size() < 5)
      continue;
    const QByteArray point = Unescaped(fields.at(4));
    const bool holds = point == "/" || folder == point || folder.startsWith(point + '/');
    // A later mount on the same point hides the earlier one.
    if (holds && point.size() >= found.size())
      found = point;
  }
  std::free(line);
  std::fclose(list);
  return found;
}

// The top folder of the disk holding `folder` (a path without symbolic links): the mount point
// the file is reached through, else the last folder up the tree on the same device.
QByteArray TopFolder(QByteArray folder, dev_t device) {
  const QByteArray mountPoint = MountPointOf(folder);
  struct stat info {};
  if (!mountPoint.isEmpty() && stat(mountPoint.constData(), &info) == 0 && info.st_dev == device)
    return mountPoint;
  while (folder != "/") {
    const QByteArray parent = FolderOf(folder);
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

// A folder held open. Below the disk's top every step goes through the folder already checked,
// by its descriptor, so that a folder renamed or swapped meanwhile cannot lead the file elsewhere.
class Folder {
public:
  Folder() = default;
  explicit Folder(int fd) : fd_(fd) {}
  Folder(Folder &&other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Folder &operator=(Folder &&other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  Folder(const Folder &) = delete;
  Folder &operator=(const Folder &) = delete;
  ~Folder() {
    if (fd_ >= 0)
      close(fd_);
  }

  int fd() const { return fd_; }
  bool isOpen() const { return fd_ >= 0; }

private:
  int fd_ = -1;
};

// Why a trash could not be had: a folder there that is not the user's own, or the system's error.
struct Refusal {
  QByteArray folder; // the folder refused, empty for an error
  int error = 0;
};

// `name` in `parent` (whose path is `path`) as a folder of the user's own: made (0700) when
// missing, then taken only when it is a real folder, not a symbolic link (unless `followLink`),
// owned by the user and on `device`. A folder made by someone else in its place before it is opened
// is seen as theirs.
Folder OwnFolder(const Folder &parent, const QByteArray &path, const QByteArray &name, dev_t device, Refusal &refusal,
                 bool followLink = false) {
  if (mkdirat(parent.fd(), name.constData(), 0700) != 0 && errno != EEXIST) {
    refusal = {{}, errno};
    return {};
  }
  Folder folder(
      openat(parent.fd(), name.constData(), O_RDONLY | O_DIRECTORY | (followLink ? 0 : O_NOFOLLOW) | O_CLOEXEC));
  struct stat info {};
  if (!folder.isOpen() && errno != ELOOP && errno != ENOTDIR) {
    refusal = {{}, errno};
    return {};
  }
  if (!folder.isOpen() || fstat(folder.fd(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid() ||
      info.st_dev != device) {
    refusal = {path + '/' + name, 0};
    return {};
  }
  return folder;
}

// A trash: its "files" and "info" folders, held open.
struct TrashPlace {
  Folder files;
  Folder info;
  QByteArray pathBase; // what the info file's Path is relative to, empty for absolute paths
};

// The trash `name` in `parent` (whose path is `path`), made when missing: it and its "files" and
// "info" folders of the user's own. The home trash may be a link the user made to a folder of the
// same disk.
std::optional<TrashPlace> OpenTrash(const Folder &parent, const QByteArray &path, const QByteArray &name, dev_t device,
                                    Refusal &refusal, bool followLink = false) {
  const Folder trash = OwnFolder(parent, path, name, device, refusal, followLink);
  if (!trash.isOpen())
    return std::nullopt;
  const QByteArray folder = path + '/' + name;
  TrashPlace place;
  place.files = OwnFolder(trash, folder, "files", device, refusal);
  if (!place.files.isOpen())
    return std::nullopt;
  place.info = OwnFolder(trash, folder, "info", device, refusal);
  if (!place.info.isOpen())
    return std::nullopt;
  return place;
}

bool SameDevice(const QByteArray &path, dev_t device) {
  struct stat info {};
  return stat(path.constData(), &info) == 0 && info.st_dev == device;
}

QString RefusalReason(const Refusal &refusal) {
  return QCoreApplication::translate("Trash",
                                     "La corbeille de ce disque, %1, n'est pas un dossier qui vous appartient ; "
                                     "elle n'a pas été utilisée.")
      .arg(DecodeLocalName(refusal.folder));
}

// The trash that takes a file of `device` in `folder`, made when missing; none when there is no
// trash of the user's own that can take it by a rename.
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
      const Folder home(open(data.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      Refusal refusal;
      std::optional<TrashPlace> place;
      if (home.isOpen())
        place = OpenTrash(home, data, "Trash", device, refusal, true);
      else
        refusal.error = errno;
      if (!place)
        reason = refusal.folder.isEmpty()
                     ? QCoreApplication::translate("Trash", "La corbeille n'a pas pu être créée : %1")
                           .arg(SystemReason(refusal.error))
                     : RefusalReason(refusal);
      return place;
    }
  }
  const QByteArray top = TopFolder(folder, device);
  const QByteArray topBase = top == "/" ? QByteArray() : top;
  const QByteArray uid = QByteArray::number(qulonglong(getuid()));
  const Folder topFolder(open(top.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat info {};
  Refusal refusal;
  if (topFolder.isOpen() && fstat(topFolder.fd(), &info) == 0 && info.st_dev == device) {
    // $topdir/.Trash/$uid, when an administrator made $topdir/.Trash a sticky folder: a real one,
    // not a symbolic link, where no user can take away another's folder.
    const Folder shared(openat(topFolder.fd(), ".Trash", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (shared.isOpen() && fstat(shared.fd(), &info) == 0 && S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX) &&
        info.st_dev == device) {
      std::optional<TrashPlace> place = OpenTrash(shared, topBase + "/.Trash", uid, device, refusal);
      if (place) {
        place->pathBase = topBase;
        return place;
      }
    }
    // Else $topdir/.Trash-$uid.
    refusal = {};
    std::optional<TrashPlace> place = OpenTrash(topFolder, topBase, ".Trash-" + uid, device, refusal);
    if (place) {
      place->pathBase = topBase;
      return place;
    }
  }
  reason = refusal.folder.isEmpty()
               ? QCoreApplication::translate("Trash", "Aucune corbeille n'est disponible sur le disque de ce fichier.")
               : RefusalReason(refusal);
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

// Moves `name` from `from` to `target` in `to`, never replacing a file there; answers 0 or the
// error. File systems that do not know RENAME_NOREPLACE (NFS, some FUSE ones) get a second link
// instead, which a taken name refuses just as well, and then the first one removed.
int MoveInto(const Folder &from, const QByteArray &name, const Folder &to, const QByteArray &target) {
  if (TrashRename(from.fd(), name.constData(), to.fd(), target.constData(), RENAME_NOREPLACE) == 0)
    return 0;
  const int error = errno;
  if (error != EINVAL && error != ENOSYS && error != ENOTSUP) // ENOTSUP is EOPNOTSUPP on Linux
    return error;
  if (linkat(from.fd(), name.constData(), to.fd(), target.constData(), 0) != 0)
    return errno;
  // Only the very file linked leaves its folder; another put in its place meanwhile stays.
  struct stat linked {
  }, left{};
  errno = 0;
  if (fstatat(to.fd(), target.constData(), &linked, AT_SYMLINK_NOFOLLOW) == 0 &&
      fstatat(from.fd(), name.constData(), &left, AT_SYMLINK_NOFOLLOW) == 0 && linked.st_dev == left.st_dev &&
      linked.st_ino == left.st_ino && unlinkat(from.fd(), name.constData(), 0) == 0)
    return 0;
  const int failure = errno != 0 ? errno : EBUSY;
  unlinkat(to.fd(), target.constData(), 0);
  return failure;
}

} // namespace

QString HomeTrashFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
}

bool MoveToTrash(const QString &path, QString *reason) {
  QString problem;
  const bool moved = [&] {
    QByteArray given = EncodeLocalName(path);
    if (!given.startsWith('/')) {
      char here[4096];
      if (!getcwd(here, sizeof here)) {
        problem = SystemReason(errno);
        return false;
      }
      given = QByteArray(here) + '/' + given;
    }
    while (given.size() > 1 && given.endsWith('/'))
      given.chop(1);
    // The file by the real path of its folder: reached through a symbolic link to a folder on
    // another disk, it goes to that disk's trash, where file managers look for it.
    const QByteArray name = NameOf(given);
    char *real = realpath(FolderOf(given).constData(), nullptr);
    if (!real) {
      problem =
          errno == ENOENT ? QCoreApplication::translate("Trash", "Le fichier n'existe plus.") : SystemReason(errno);
      return false;
    }
    const QByteArray folder(real);
    std::free(real);
    const QByteArray source = (folder == "/" ? QByteArray() : folder) + '/' + name;
    const Folder from(open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat info {};
    if (!from.isOpen() || fstatat(from.fd(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      problem =
          errno == ENOENT ? QCoreApplication::translate("Trash", "Le fichier n'existe plus.") : SystemReason(errno);
      return false;
    }
    const std::optional<TrashPlace> place = TrashFor(folder, info.st_dev, problem);
    if (!place)
      return false;
    const QByteArray text = InfoText(source, *place);
    for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
      const QByteArray trashed = Candidate(name, attempt);
      const QByteArray infoFile = trashed + kInfoSuffix;
      const int fd =
          openat(place->info.fd(), infoFile.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd < 0 && errno == EEXIST)
        continue; // the name is taken in the trash: the next one
      if (fd < 0) {
        problem = SystemReason(errno);
        return false;
      }
      const bool written = WriteAll(fd, text);
      const bool closed = close(fd) == 0;
      if (!written || !closed) {
        problem = QCoreApplication::translate("Trash", "écriture impossible dans la corbeille");
        unlinkat(place->info.fd(), infoFile.constData(), 0);
        return false;
      }
      // A file already there under that name (left without its info file) is never replaced.
      const int error = MoveInto(from, name, place->files, trashed);
      if (error == 0)
        return true;
      unlinkat(place->info.fd(), infoFile.constData(), 0);
      if (error == EEXIST)
        continue;
      problem = SystemReason(error);
      return false;
    }
    problem = QCoreApplication::translate("Trash", "La corbeille tient déjà trop de fichiers de ce nom.");
    return false;
  }();
  if (!moved && reason)
    *reason = problem;
  return moved;
}

TrashRenameFunction TrashRename = renameat2;
