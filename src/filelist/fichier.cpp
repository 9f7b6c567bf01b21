#include "filelist/fichier.h"

#include <algorithm>
#include <ctime>

namespace {

const QChar kSlash = QLatin1Char('/');

// The local time of one moment: the date-time (carrying the local offset of that moment) and
// its calendar fields, or the zero date-time when it cannot be converted.
struct LocalStamp {
  QDateTime When;
  tm Fields{};
  bool Valid = false;
};

// localtime_r reads the time-zone rules once, where QDateTime::toLocalTime() would read them
// again for every file of a walk.
LocalStamp ToLocal(const QDateTime &utc) {
  LocalStamp stamp;
  tm local{};
  const qint64 msecs = utc.isValid() ? utc.toMSecsSinceEpoch() : 0;
  const time_t secs = time_t(msecs >= 0 ? msecs / 1000 : (msecs - 999) / 1000);
  if (utc.isValid() && localtime_r(&secs, &local)) {
    const QDate date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    const QTime time(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), int(msecs - qint64(secs) * 1000));
    stamp.When = QDateTime(date, time, Qt::OffsetFromUTC, int(local.tm_gmtoff));
  }
  // The zero date-time is a local time, whose making reads the time-zone rules: only on failure.
  if (!stamp.When.isValid()) {
    stamp.When = ZeroDateTime();
    return stamp;
  }
  stamp.Fields = local;
  stamp.Valid = true;
  return stamp;
}

// The same moment again gives the same local time: files that were never changed after they
// were made carry three equal times.
QDateTime SameOrLocal(const QDateTime &utc, const QDateTime &knownUtc, const QDateTime &knownLocal) {
  if (utc.isValid() && knownUtc.isValid() && utc.toMSecsSinceEpoch() == knownUtc.toMSecsSinceEpoch())
    return knownLocal;
  return ToLocal(utc).When;
}

void AppendHex16(QString &out, quint32 v) {
  static const char kDigits[] = "0123456789ABCDEF";
  QChar digits[16];
  for (int i = 15; i >= 0; --i) {
    digits[i] = QLatin1Char(kDigits[v & 0xF]);
    v >>= 4;
  }
  out.append(digits, 16);
}

void AppendDigits(QChar *&out, int value, int width) {
  for (int i = width - 1; i >= 0; --i) {
    out[i] = QLatin1Char(char('0' + value % 10));
    value /= 10;
  }
  out += width;
}

// The moment as "yyyyMMddhhmmss" followed by `tail`; the calendar fields give it directly for
// years of four digits.
QString DateText(const LocalStamp &stamp, const QString &tail) {
  const int year = stamp.Fields.tm_year + 1900;
  if (!stamp.Valid || year < 1000 || year > 9999)
    return stamp.When.toString(QStringLiteral("yyyyMMddhhmmss")) + tail;
  QString text;
  text.reserve(14 + tail.size());
  text.resize(14);
  QChar *out = text.data();
  AppendDigits(out, year, 4);
  AppendDigits(out, stamp.Fields.tm_mon + 1, 2);
  AppendDigits(out, stamp.Fields.tm_mday, 2);
  AppendDigits(out, stamp.Fields.tm_hour, 2);
  AppendDigits(out, stamp.Fields.tm_min, 2);
  AppendDigits(out, std::min(stamp.Fields.tm_sec, 59), 2);
  text.append(tail);
  return text;
}

bool IsAscii(QStringView text) {
  for (QChar c : text)
    if (c.unicode() >= 0x80)
      return false;
  return true;
}

// Lower case of an ASCII text, A to Z only (what toLower() gives for such a text).
QString AsciiLower(QStringView text) {
  QString lower(text.size(), Qt::Uninitialized);
  QChar *out = lower.data();
  for (QChar c : text)
    *out++ = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ? QChar(c.unicode() + ('a' - 'A')) : c;
  return lower;
}

QString Concat(QStringView a, QStringView b) {
  QString joined;
  joined.reserve(a.size() + b.size());
  joined.append(a);
  joined.append(b);
  return joined;
}

} // namespace

QString PathName(const QString &path) { return path.mid(path.lastIndexOf(kSlash) + 1); }

QString PathFolderPart(const QString &path) { return path.left(path.lastIndexOf(kSlash) + 1); }

QString PathFolder(const QString &path) {
  QString folder = PathFolderPart(path);
  if (!folder.endsWith(kSlash))
    folder += kSlash;
  return folder;
}

QString PathExtension(const QString &path) {
  const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  if (dot < 0 || path.lastIndexOf(kSlash) > dot)
    return QString();
  return path.mid(dot);
}

QString PathExtLower(const QString &path) {
  QString ext = PathExtension(path);
  for (QChar &c : ext) {
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
      c = QChar(c.unicode() + ('a' - 'A'));
  }
  return ext;
}

QDateTime ZeroDateTime() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0)); }

QString TAbstractListFichier::GetSortKey(const TSortIndex &sortIndex) const {
  if (sortIndex.Key == QLatin1String("alpha"))
    return AlphaKey;
  if (sortIndex.Key == QLatin1String("extension"))
    return ExtKey;
  if (sortIndex.Key == QLatin1String("path"))
    return PathKey;
  return QString();
}

void TAbstractListFichier::CreateFromPath(const QString &path) { SetPath(path); }

void TAbstractListFichier::SetPath(const QString &path) {
  Path = path;
  Name = PathName(path);
  Folder = PathFolder(path);
  Ext = PathExtLower(path);
  BaseName = Name.left(Name.size() - Ext.size());
  if (IsAscii(path)) {
    // Lower case letter for letter: the name's and extension's lower case are parts of the path's.
    PathKey = AsciiLower(path);
    AlphaKey = Concat(QStringView(PathKey).right(Name.size()), path);
    ExtKey = Concat(Ext, path);
  } else {
    PathKey = path.toLower();
    AlphaKey = Name.toLower() + path;
    ExtKey = Ext.toLower() + path;
  }
}

QString TSRFichier::GetSortKey(const TSortIndex &sortIndex) const {
  if (sortIndex.Key == QLatin1String("taille"))
    return SizeKey;
  if (sortIndex.Key == QLatin1String("modify"))
    return DateKey;
  return TAbstractListFichier::GetSortKey(sortIndex);
}

void TSRFichier::CreateFromPath(const QString &path) {
  TFileSearch search(path);
  if (search.Found())
    CreateFromSearch(PathFolderPart(path), search.Current());
}

void TSRFichier::CreateFromSearch(const QString &folder, const TSearchRecord &found) {
  SetPath(folder + found.Name);
  // Every entry of a folder shares the walker's text of it rather than holding its own copy.
  if (Folder == folder)
    Folder = folder;
  Attributes = found.Attributes;
  SizeHigh = found.SizeHigh;
  SizeLow = found.SizeLow;
  const LocalStamp modified = ToLocal(found.LastWriteTime);
  Modified = modified.When;
  Created = SameOrLocal(found.CreationTime, found.LastWriteTime, Modified);
  Accessed = SameOrLocal(found.LastAccessTime, found.LastWriteTime, Modified);
  SizeKey.clear();
  SizeKey.reserve(32 + PathKey.size());
  AppendHex16(SizeKey, SizeHigh);
  AppendHex16(SizeKey, SizeLow);
  SizeKey.append(PathKey);
  DateKey = DateText(modified, PathKey);
  ReadOnly = (Attributes & kAttrReadOnly) != 0;
}

void TImageFichier::CreateFromSearch(const QString &folder, const TSearchRecord &found) {
  TSRFichier::CreateFromSearch(folder, found);
  ImageRatio = 3;
  ImageCrop = 2;
  ImageRotation = 0;
}

std::shared_ptr<TSRFichier> TlfCLass::CreateFromPath(const QString &path) const {
  std::shared_ptr<TSRFichier> entry = m_make();
  entry->CreateFromPath(path);
  return entry;
}

std::shared_ptr<TSRFichier> TlfCLass::CreateFromSearch(const QString &folder, const TSearchRecord &found) const {
  std::shared_ptr<TSRFichier> entry = m_make();
  entry->CreateFromSearch(folder, found);
  return entry;
}
