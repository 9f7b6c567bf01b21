/*
 * Derives an entry's names and path keys from its path, and its size, dates and attributes from a
 * search record. TSRFichier::CreateFromSearch stores both; if the record is marked deferred, the
 * getters and data keys first go through ReadDeferred, which looks at the file once. Size and date
 * keys begin with zero-padded digits, so that comparing texts orders them by value, and end with
 * the path. TlfCLass makes an entry of its class and has it fill itself.
 */
#include "filelist/fichier.h"

#include "filelist/sortorders.h"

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
// again for every file.
LocalStamp ToLocal(qint64 msecs, bool valid) {
  LocalStamp stamp;
  tm local{};
  // An absent time arrives as the lowest qint64, on which the subtraction below would overflow.
  if (!valid)
    msecs = 0;
  // Rounds down before 1970 too, which keeps the milliseconds in 0 to 999: for -1 the second is -1
  // and the rest -1 + 1000 = 999.
  const time_t secs = time_t(msecs >= 0 ? msecs / 1000 : (msecs - 999) / 1000);
  if (valid && localtime_r(&secs, &local)) {
    const QDate date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    // A leap second can read 60, which QTime refuses.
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

// Writes 16 digits although 32 bits fill eight at most: 1024 becomes "0000000000000400". The fixed
// width makes text order follow number order.
void AppendHex16(QString &out, quint32 v) {
  static const char kDigits[] = "0123456789ABCDEF";
  QChar digits[16];
  for (int i = 15; i >= 0; --i) {
    digits[i] = QLatin1Char(kDigits[v & 0xF]);
    v >>= 4;
  }
  out.append(digits, 16);
}

// Fills from the last digit back, so 7 in width 2 gives "07", and moves the caller's pointer past
// them.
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
  // A failed conversion leaves all fields zero, which would read as day 0 of January 1900; its
  // text comes from the zero date-time instead, "18991230000000".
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

bool IsAscii(QStringView text) {
  for (QChar c : text)
    if (c.unicode() >= 0x80)
      return false;
  return true;
}

QString PathName(const QString &path) { return path.mid(path.lastIndexOf(kSlash) + 1); }

QString PathFolderPart(const QString &path) { return path.left(path.lastIndexOf(kSlash) + 1); }

QString PathFolder(const QString &path) {
  QString folder = PathFolderPart(path);
  if (!folder.endsWith(kSlash))
    folder += kSlash;
  return folder;
}

// A leading dot counts, so ".profile" is all extension; in "/a.b/c" the slash after the dot means
// there is none.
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
  const TSortOrderRow *row = FindSortOrder(sortIndex.Key);
  return row && row->PathKey ? (this->*row->PathKey)() : QString();
}

void TAbstractListFichier::CreateFromPath(const QString &path) { SetPath(path); }

void TAbstractListFichier::SetPath(const QString &path) { Path = path; }

// Lowering A to Z keeps the length, so Ext can measure the cut: "photo.JPG" keeps 9 - 4 = 5
// characters, "photo".
QString TAbstractListFichier::BaseName() const {
  const QString name = Name();
  return name.left(name.size() - Ext().size());
}

QString TAbstractListFichier::PathKey() const { return IsAscii(Path) ? AsciiLower(Path) : Path.toLower(); }

// The lowered name leads and the unchanged path breaks ties: "/a/B.txt" gives "b.txt/a/B.txt".
QString TAbstractListFichier::AlphaKey() const {
  // For an ASCII path the name's lower case is the end of the path's.
  const QStringView name = QStringView(Path).mid(Path.lastIndexOf(kSlash) + 1);
  return Concat(IsAscii(name) ? AsciiLower(name) : name.toString().toLower(), Path);
}

QString TAbstractListFichier::ExtKey() const {
  const QString ext = Ext();
  return Concat(IsAscii(ext) ? ext : ext.toLower(), Path);
}

QString TSRFichier::GetSortKey(const TSortIndex &sortIndex) const {
  const TSortOrderRow *row = FindSortOrder(sortIndex.Key);
  // An order without a data key, or an unknown one, falls to the base, which answers from the path
  // or with empty text.
  if (row && row->DataKey)
    return (this->*row->DataKey)();
  return TAbstractListFichier::GetSortKey(sortIndex);
}

void TSRFichier::CreateFromPath(const QString &path) {
  TFileSearch search(path);
  // Without a match nothing is set, not even Path, and m_filled stays false.
  if (search.Found())
    CreateFromSearch(PathFolderPart(path), search.Current());
}

void TSRFichier::TakeData(const TSearchRecord &found) const {
  const auto msecs = [](const QDateTime &utc) { return utc.isValid() ? utc.toMSecsSinceEpoch() : kNoTime; };
  m_attributes = found.Attributes;
  // Widened before the shift, as a 32-bit value cannot be shifted by 32: SizeHigh 1 with SizeLow 0
  // makes 4294967296.
  m_size = (quint64(found.SizeHigh) << 32) | found.SizeLow;
  m_created = msecs(found.CreationTime);
  m_modified = msecs(found.LastWriteTime);
  m_accessed = msecs(found.LastAccessTime);
}

void TSRFichier::CreateFromSearch(const QString &folder, const TSearchRecord &found) {
  // No spare room: a list holds many paths.
  SetPath(found.Path.isEmpty() ? Concat(folder, found.Name) : found.Path);
  TakeData(found);
  m_filled = true;
  m_deferred = found.Deferred;
}

void TSRFichier::ReadDeferred() const {
  if (!m_deferred)
    return;
  // Cleared before the lookup, so a file that cannot be read is tried once and keeps the data it
  // was made with.
  m_deferred = false;
  TSearchRecord found;
  if (StatSearchRecord(Path, found))
    TakeData(found);
}

quint64 TSRFichier::Size() const {
  ReadDeferred();
  return m_size;
}

quint32 TSRFichier::Attributes() const {
  ReadDeferred();
  return m_attributes;
}

// `utc` must stay a reference to the member: ReadDeferred may rewrite that member, and a copy
// taken at the call would still hold the old time.
QDateTime TSRFichier::LocalTime(const qint64 &utc) const {
  if (!m_filled)
    return QDateTime();
  ReadDeferred();
  return ToLocal(utc, utc != kNoTime).When;
}

QDateTime TSRFichier::Created() const { return LocalTime(m_created); }

QDateTime TSRFichier::Modified() const { return LocalTime(m_modified); }

QDateTime TSRFichier::Accessed() const { return LocalTime(m_accessed); }

QString TSRFichier::SizeKey() const {
  if (!m_filled)
    return QString();
  const quint64 size = Size();
  const QString pathKey = PathKey();
  QString key;
  key.reserve(32 + pathKey.size());
  AppendHex16(key, quint32(size >> 32));
  AppendHex16(key, quint32(size & 0xFFFFFFFFu));
  key.append(pathKey);
  return key;
}

QString TSRFichier::DateKey() const {
  if (!m_filled)
    return QString();
  // Must run before m_modified is read, since ToLocal takes it by value.
  ReadDeferred();
  return DateText(ToLocal(m_modified, m_modified != kNoTime), PathKey());
}

void TImageFichier::CreateFromSearch(const QString &folder, const TSearchRecord &found) {
  // The base fills path and data; the print choices are then reset, so an entry filled again
  // forgets them.
  TSRFichier::CreateFromSearch(folder, found);
  ImageRatio = 3;
  ImageCrop = 2;
  ImageRotation = 0;
}

// An entry comes back even when nothing matched the path; its dates are then null and its size
// zero.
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
