/*
 * Turns file-system entries into search records, for one path, for a wildcard listing or for a
 * name looked up in a kept folder listing. A record is filled either completely by StatAt, which
 * asks statx, or only from the folder's listing, as a Deferred record with a name and attribute
 * bits. TFileSearch decides in its constructor between one direct look-up and an open folder that
 * Next() then reads entry by entry. TFolderNames keeps its listings for its whole life and answers
 * FileSystem whenever the caller must look for itself.
 */
#include "filelist/filesearch.h"

#include "core/localfile.h"

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

QDateTime FromStatxTime(const struct statx_timestamp &t) {
  return QDateTime::fromMSecsSinceEpoch(qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000, Qt::UTC);
}

bool HasWildcards(const QString &mask) { return mask.contains(QLatin1Char('*')) || mask.contains(QLatin1Char('?')); }

// Fills `record` from the entry `name` of the folder open as `dirFd` (AT_FDCWD: a path).
bool StatAt(int dirFd, const char *name, const QString &displayName, TSearchRecord &record) {
  struct statx sx {};
  const unsigned mask = STATX_BASIC_STATS | STATX_BTIME;
  if (statx(dirFd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, mask, &sx) != 0)
    return false;
  quint32 attributes = 0;
  if (S_ISLNK(sx.stx_mode)) {
    attributes |= kAttrReparsePoint;
    struct statx target {};
    // A second statx follows the link. For a folder only the folder bit is taken and the link's
    // own times stay; for a file the target's data replaces the link's; a broken link keeps its
    // own data, still with the reparse-point bit.
    if (statx(dirFd, name, AT_NO_AUTOMOUNT, mask, &target) == 0) {
      if (S_ISDIR(target.stx_mode))
        attributes |= kAttrDirectory;
      else
        sx = target;
    }
  } else if (S_ISDIR(sx.stx_mode)) {
    attributes |= kAttrDirectory;
  }
  if (!(attributes & kAttrDirectory))
    attributes |= kAttrArchive;
  // Links are exempt because only a broken one still has a link's mode here.
  if (!(attributes & kAttrDirectory) && !S_ISREG(sx.stx_mode) && !S_ISLNK(sx.stx_mode))
    attributes |= kAttrDevice;
  if (!(sx.stx_mode & S_IWUSR))
    attributes |= kAttrReadOnly;
  if (displayName.startsWith(QLatin1Char('.')))
    attributes |= kAttrHidden;

  record.Name = displayName;
  record.Attributes = attributes;
  record.Deferred = false;
  record.LastWriteTime = FromStatxTime(sx.stx_mtime);
  record.LastAccessTime = FromStatxTime(sx.stx_atime);
  // Not every file system keeps a birth time; the last write is the nearest stand-in then.
  record.CreationTime = (sx.stx_mask & STATX_BTIME) ? FromStatxTime(sx.stx_btime) : record.LastWriteTime;
  // Split in two halves: 5368709120 bytes give SizeHigh 1 and SizeLow 0x40000000.
  const quint64 size = (attributes & kAttrDirectory) ? 0 : sx.stx_size;
  record.SizeHigh = quint32(size >> 32);
  record.SizeLow = quint32(size & 0xFFFFFFFFu);
  record.Device = (quint64(sx.stx_dev_major) << 32) | sx.stx_dev_minor;
  return true;
}

// The mask must consume the whole name. On a mismatch the last "*" swallows one more character and
// matching resumes behind it: for "abbc" and "a*bc", "c" fails on the second "b", so the star
// takes the first "b" and "bc" then matches.
bool MatchFrom(const QChar *n, qsizetype nl, const QChar *m, qsizetype ml) {
  // Iterative wildcard match with one back-track point for the last "*".
  qsizetype ni = 0, mi = 0, starM = -1, starN = 0;
  while (ni < nl) {
    if (mi < ml && m[mi] == QLatin1Char('*')) {
      starM = mi++;
      starN = ni;
    } else if (mi < ml && (m[mi] == QLatin1Char('?') || m[mi].toCaseFolded() == n[ni].toCaseFolded())) {
      ++mi;
      ++ni;
    } else if (starM >= 0) {
      mi = starM + 1;
      ni = ++starN;
    } else {
      return false;
    }
  }
  while (mi < ml && m[mi] == QLatin1Char('*'))
    ++mi;
  return mi == ml;
}

} // namespace

struct TFileSearch::Dir {
  DIR *handle = nullptr;
  ~Dir() {
    if (handle)
      closedir(handle);
  }
};

bool StatSearchRecord(const QString &path, TSearchRecord &record) {
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  return StatAt(AT_FDCWD, EncodeLocalName(path).constData(), path.mid(slash + 1), record);
}

bool MatchesMask(const QString &name, const QString &mask) {
  if (mask == QLatin1String("*.*") || mask == QLatin1String("*"))
    return true;
  return MatchFrom(name.constData(), name.size(), mask.constData(), mask.size());
}

TFileSearch::TFileSearch(const QString &pattern, bool literal, bool deferFileData) : m_deferFileData(deferFileData) {
  const qsizetype slash = pattern.lastIndexOf(QLatin1Char('/'));
  m_mask = pattern.mid(slash + 1);
  if (m_mask.isEmpty())
    return;
  // m_dir stays null on this path, so a later Next() ends the search after the single match.
  if (literal || !HasWildcards(m_mask)) {
    m_found = StatAt(AT_FDCWD, EncodeLocalName(pattern).constData(), m_mask, m_current);
    return;
  }
  const QString folder = slash >= 0 ? pattern.left(slash + 1) : QStringLiteral("./");
  m_dir = std::make_unique<Dir>();
  m_dir->handle = opendir(EncodeLocalName(folder).constData());
  if (m_dir->handle)
    Next();
}

// Defined here because Dir is complete only in this file, which unique_ptr needs to delete it.
TFileSearch::~TFileSearch() = default;

bool TFileSearch::Next() {
  m_found = false;
  if (!m_dir || !m_dir->handle)
    return false;
  const int fd = dirfd(m_dir->handle);
  while (dirent *entry = readdir(m_dir->handle)) {
    const QString name = DecodeLocalName(entry->d_name);
    if (!MatchesMask(name, m_mask))
      continue;
    // A type the folder does not give (DT_UNKNOWN) and the other kinds go through StatAt below.
    if (m_deferFileData && entry->d_type == DT_REG) {
      m_current = TSearchRecord();
      m_current.Name = name;
      m_current.Attributes = kAttrArchive | (name.startsWith(QLatin1Char('.')) ? kAttrHidden : 0);
      m_current.Deferred = true;
      m_found = true;
      return true;
    }
    if (StatAt(fd, entry->d_name, name, m_current)) {
      m_found = true;
      return true;
    }
  }
  return false;
}

TFolderNames::TLookup TFolderNames::Find(const QString &folder, const QString &name, TSearchRecord &record) {
  Folder &known = m_folders[folder];
  if (!known.Listed) {
    // With kListAfter at 8, the first seven calls are left to the file system and the eighth lists
    // the folder.
    if (++known.Asked < kListAfter)
      return TLookup::FileSystem;
    known.Listed = true;
    DIR *dir = opendir(EncodeLocalName(folder).constData());
    if (!dir) {
      known.Asked = std::numeric_limits<int>::min(); // never listed: ask the file system
      known.Listed = false;
      return TLookup::FileSystem;
    }
    while (dirent *entry = readdir(dir))
      known.Names.emplace_back(entry->d_name, entry->d_type);
    closedir(dir);
    std::sort(known.Names.begin(), known.Names.end());
  }
  const QByteArray bytes = EncodeLocalName(name);
  const std::string key(bytes.constData(), std::size_t(bytes.size()));
  const auto it = std::lower_bound(known.Names.begin(), known.Names.end(), key,
                                   [](const auto &listed, const std::string &k) { return listed.first < k; });
  // The listing is not refreshed: a file created after it was read is reported Missing.
  if (it == known.Names.end() || it->first != key)
    return TLookup::Missing;
  if (it->second != DT_REG)
    return TLookup::FileSystem;
  record = TSearchRecord();
  record.Name = name;
  record.Attributes = kAttrArchive | (name.startsWith(QLatin1Char('.')) ? kAttrHidden : 0);
  record.Deferred = true;
  return TLookup::Regular;
}
