#include "filelist/threadopen.h"

#include "core/localfile.h"
#include "filelist/playlistreader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>

namespace {
QString WithSlash(const QString &folder) {
  return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The kernel's own file systems: reading them can block, never ends, or has side effects.
bool IsSystemFolder(const QString &folder) {
  for (const QLatin1String root : {QLatin1String("/proc/"), QLatin1String("/sys/"), QLatin1String("/dev/")})
    if (folder.startsWith(root))
      return true;
  return false;
}
} // namespace

QThread *TThreadOpen::Start(TOpenMode mode, const QStringList &inputs, TOpenHandlers handlers,
                            std::shared_ptr<TOpenChannel> channel, std::shared_ptr<TOpenFlags> flags) {
  flags->Running.store(true);
  auto worker = std::make_shared<TThreadOpen>(mode, inputs, std::move(handlers), std::move(channel), std::move(flags));
  QThread *thread = QThread::create([worker] { worker->Run(); });
  QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
  thread->start(QThread::NormalPriority);
  return thread;
}

TThreadOpen::TThreadOpen(TOpenMode mode, const QStringList &inputs, TOpenHandlers handlers,
                         std::shared_ptr<TOpenChannel> channel, std::shared_ptr<TOpenFlags> flags)
    : m_mode(mode),
      m_inputs(inputs),
      m_handlers(std::move(handlers)),
      m_channel(std::move(channel)),
      m_flags(std::move(flags)) {}

void TThreadOpen::HandOver(std::function<void()> call) {
  Flush(true);
  WaitForBatches(0);
  if (!m_channel->Call(std::move(call)))
    m_handOverFailed = true;
}

TThreadOpen::FoundItem &TThreadOpen::NewItem(const QString &folder, bool file) {
  if (m_batch.empty()) {
    m_batchStart = std::chrono::steady_clock::now();
    m_batch.reserve(kBatchFiles + 8);
  }
  if (file)
    ++m_batchFiles;
  FoundItem &item = m_batch.emplace_back();
  item.Folder = folder;
  item.File = file;
  return item;
}

void TThreadOpen::Flush(bool force) {
  if (m_batch.empty())
    return;
  // The clock is read every few entries only: on some machines reading it costs as much as
  // listing a file.
  if (!force && m_batchFiles < int(kBatchFiles) &&
      (m_batch.size() % 16 != 0 || std::chrono::steady_clock::now() - m_batchStart < kBatchTime))
    return;
  WaitForBatches(kBatchesAhead - 1);
  auto batch = std::make_shared<Batch>();
  batch->Items = std::move(m_batch);
  batch->Files = m_batchFiles;
  m_batch.clear();
  m_batchFiles = 0;
  // A stop requested while a batch is being added ends it there: nothing found after the
  // request is added, and the end's count leaves out what was not.
  auto done = m_channel->Post([fileFound = m_handlers.FileFound, filesFound = m_handlers.FilesFound,
                               folderFound = m_handlers.FolderFound, create = m_handlers.CreateFichier, flags = m_flags,
                               batch] {
    try {
      for (FoundItem &item : batch->Items) {
        if (flags->StopRequested.load())
          break;
        if (!item.File) {
          folderFound(item.Folder);
          continue;
        }
        // Entries of the orders made from the path are made here, as they are added.
        if (!item.Entry)
          item.Entry =
              create ? create(item.Folder, item.Record) : TlfCLass().CreateFromSearch(item.Folder, item.Record);
        if (!item.Entry)
          continue; // the entry class made none: not counted
        fileFound(item.Folder, item.Entry, std::move(item.Key));
        ++batch->Delivered;
      }
    } catch (...) {
      // The entries added before the failure are reported all the same.
      if (batch->Files > 0 && filesFound)
        filesFound();
      throw;
    }
    if (batch->Files > 0 && filesFound)
      filesFound();
  });
  m_sent.emplace_back(std::move(batch), std::move(done));
}

void TThreadOpen::WaitForBatches(std::size_t pending) {
  while (m_sent.size() > pending) {
    const auto &[batch, done] = m_sent.front();
    if (done && !m_channel->Wait(done))
      m_handOverFailed = true;
    m_dropped += batch->Files - batch->Delivered;
    m_sent.pop_front();
  }
}

void TThreadOpen::Run() {
  m_flags->Running.store(true);
  m_total = 0;
  m_dropped = 0;
  m_handOverFailed = false;
  m_keys = std::make_unique<TKeyMaker>();
  if (m_handlers.Start)
    HandOver(m_handlers.Start);
  try {
    switch (m_mode) {
      case TOpenMode::omFiles:
        for (const QString &path : std::as_const(m_inputs)) {
          if (Stopping())
            break;
          m_total += ListPath(path, false, 0, true);
        }
        break;
      case TOpenMode::omFolder:
        if (!m_inputs.isEmpty()) {
          TSearchRecord root;
          if (StatSearchRecord(m_inputs.first(), root))
            m_total = ListPath(WithSlash(m_inputs.first()) + QStringLiteral("*.*"), true, root.Device);
        }
        break;
      case TOpenMode::omPlayList:
        if (!m_inputs.isEmpty())
          LoadPlayList(m_inputs.first());
        break;
      case TOpenMode::omDrives:
        for (const QString &mount : LocalDiskMounts()) {
          if (Stopping())
            break;
          TSearchRecord root;
          if (StatSearchRecord(mount, root))
            m_total += ListPath(WithSlash(mount) + QStringLiteral("*.*"), true, root.Device);
        }
        break;
      case TOpenMode::omMount:
        if (TSearchRecord root; !m_inputs.isEmpty() && StatSearchRecord(m_inputs.first(), root))
          m_total = ListPath(WithSlash(m_inputs.first()) + QStringLiteral("*.*"), true, root.Device);
        break;
      case TOpenMode::omClipboard:
      case TOpenMode::omDrop:
        for (const QString &name : std::as_const(m_inputs)) {
          if (Stopping())
            break;
          if (name.size() > kMaxDroppedName)
            continue;
          if (m_mode == TOpenMode::omDrop && PathExtension(name) == QLatin1String(".txt"))
            LoadPlayList(name);
          else
            m_total += ListPath(name, true, 0, true);
        }
        break;
    }
  } catch (...) {
    // The walk ends here; the end hand-over still reports the count reached.
  }
  m_inputs.clear();
  // What was found before an error is handed over too; after a stop, nothing more is added.
  Flush(true);
  WaitForBatches(0);
  m_total -= m_dropped;
  m_flags->Running.store(false);
  const int total = m_total;
  if (m_handlers.End)
    HandOver([end = m_handlers.End, total] { end(total); });
}

int TThreadOpen::ListPath(const QString &rawPattern, bool recurse, quint64 device, bool literal) {
  if (Stopping())
    return 0;
  // Relative patterns are relative to the current folder; entries always carry full paths.
  const QString pattern = rawPattern.startsWith(QLatin1Char('/')) ? rawPattern : QDir::current().filePath(rawPattern);
  const QString folder = PathFolder(pattern);
  const QString mask = PathName(pattern);
  if (IsSystemFolder(folder))
    return 0;
  // A playlist's line that names one file: found in its folder's listing when the playlist
  // names that folder often.
  if (m_names && !recurse && !literal && !mask.isEmpty() && !mask.contains(QLatin1Char('*')) &&
      !mask.contains(QLatin1Char('?'))) {
    m_currentFolder = folder;
    TSearchRecord record;
    switch (m_names->Find(folder, mask, record)) {
      case TFolderNames::TLookup::Missing: return 0;
      case TFolderNames::TLookup::Regular: return TakeFile(folder, record) ? 1 : 0;
      case TFolderNames::TLookup::FileSystem: break;
    }
  }
  // Regular files are taken as the folder lists them; an entry reads its file's size and dates
  // when they are first asked for (at once when the list is sorted by them).
  TFileSearch search(pattern, literal, true);
  m_currentFolder = folder;
  if (recurse && m_handlers.FolderFound) {
    NewItem(folder, false);
    Flush(false);
  }
  int count = 0;
  for (bool found = search.Found(); found && !Stopping(); found = search.Next()) {
    const TSearchRecord &match = search.Current();
    if (match.Attributes & kAttrDirectory) {
      if (recurse && match.Name != QLatin1String(".") && match.Name != QLatin1String("..") &&
          !(match.Attributes & kAttrReparsePoint) && (device == 0 || match.Device == device)) {
        const QString sub = match.Name == mask ? QStringLiteral("*.*") : mask;
        count += ListPath(folder + match.Name + QLatin1Char('/') + sub, true, device ? device : match.Device);
        m_currentFolder = folder;
      }
      continue;
    }
    if (TakeFile(folder, match))
      ++count;
  }
  return count;
}

bool TThreadOpen::TakeFile(const QString &folder, const TSearchRecord &match) {
  // Pipes, sockets and devices are no photos, and reading one could block for ever.
  if (match.Attributes & kAttrDevice)
    return false;
  const bool wanted = m_handlers.TestExtension ? m_handlers.TestExtension(match.Name) : true;
  if (!wanted || Stopping())
    return false;
  // In the orders made from the path alone, the worker makes the path and its key, and the
  // entry is made where it is added: the two threads share the work of a long walk.
  if (m_handlers.FileFound && m_keys->FromPath(m_handlers.SortIndex)) {
    FoundItem &item = NewItem(folder, true);
    item.Record = match;
    item.Record.Path = folder + match.Name;
    item.Key = m_keys->MakeForPath(item.Record.Path, m_handlers.SortIndex);
    Flush(false);
    return true;
  }
  std::shared_ptr<TSRFichier> entry =
      m_handlers.CreateFichier ? m_handlers.CreateFichier(folder, match) : TlfCLass().CreateFromSearch(folder, match);
  if (!entry)
    return false;
  if (m_handlers.FileFound) {
    FoundItem &item = NewItem(folder, true);
    item.Key = m_keys->Make(*entry, m_handlers.SortIndex);
    item.Entry = std::move(entry);
    Flush(false);
  }
  return true;
}

void TThreadOpen::LoadPlayList(const QString &fileName) {
  QList<TPlayListEntry> entries;
  const TPlayListRead read = ReadPlayListFile(fileName, entries);
  if (read == TPlayListRead::TooLarge && m_handlers.Refused) {
    const QString message =
        QCoreApplication::translate("TThreadOpen", "La liste « %1 » n'a pas été lue : elle dépasse %2 Mo.")
            .arg(fileName)
            .arg(kMaxPlayListBytes >> 20);
    HandOver([handler = m_handlers.Refused, message] { handler(message); });
  }
  m_names = std::make_unique<TFolderNames>();
  for (const TPlayListEntry &entry : entries) {
    if (Stopping())
      break;
    m_total += ListPath(entry.Path, false, 0, entry.Literal);
  }
  m_names.reset();
}

QStringList LocalDiskMountsFrom(const QByteArray &mountinfo) {
  static const QList<QByteArray> kDiskTypes{"ext2",     "ext3", "ext4",  "xfs",  "btrfs", "f2fs",    "jfs",
                                            "reiserfs", "vfat", "exfat", "ntfs", "ntfs3", "fuseblk", "hfsplus"};
  QStringList mounts;
  for (const QByteArray &line : mountinfo.split('\n')) {
    // id parent major:minor root mount-point options [optional fields] - type source super-options
    const qsizetype dash = line.indexOf(" - ");
    if (dash < 0)
      continue;
    const QList<QByteArray> left = line.left(dash).split(' ');
    const QList<QByteArray> right = line.mid(dash + 3).split(' ');
    if (left.size() < 5 || right.size() < 2)
      continue;
    const QByteArray &type = right[0];
    const QByteArray &source = right[1];
    if (!kDiskTypes.contains(type) || !source.startsWith("/dev/") || source.startsWith("/dev/loop"))
      continue;
    // A whole disk or partition flagged removable (USB sticks, card readers) is left out.
    QByteArray device = source.mid(5);
    while (!device.isEmpty() && !QFile::exists(QStringLiteral("/sys/block/") + QString::fromLatin1(device)) &&
           (device.back() >= '0' && device.back() <= '9'))
      device.chop(1);
    if (device.endsWith('p') && device.startsWith("nvme"))
      device.chop(1);
    QFile removable(QStringLiteral("/sys/block/%1/removable").arg(QString::fromLatin1(device)));
    if (removable.open(QIODevice::ReadOnly) && removable.readAll().trimmed() == "1")
      continue;
    // Octal escapes (\040 for a space) in the mount point.
    QByteArray point;
    const QByteArray &raw = left[4];
    for (qsizetype i = 0; i < raw.size(); ++i) {
      if (raw[i] == '\\' && i + 3 < raw.size()) {
        point.append(char(raw.mid(i + 1, 3).toInt(nullptr, 8)));
        i += 3;
      } else {
        point.append(raw[i]);
      }
    }
    const QString mount = DecodeLocalName(point);
    if (!mounts.contains(mount))
      mounts.append(mount);
  }
  return mounts;
}

QStringList LocalDiskMounts() {
  QFile file(QStringLiteral("/proc/self/mountinfo"));
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return LocalDiskMountsFrom(file.readAll());
}
