#include "filelist/fichier.h"

namespace {

const QChar kSlash = QLatin1Char('/');

// A date-time in local time, or the zero date-time when it cannot be converted.
QDateTime ToLocal(const QDateTime &utc) {
  if (!utc.isValid())
    return ZeroDateTime();
  const QDateTime local = utc.toLocalTime();
  return local.isValid() ? local : ZeroDateTime();
}

QString Hex16(quint32 v) { return QStringLiteral("%1").arg(quint64(v), 16, 16, QLatin1Char('0')).toUpper(); }

}  // namespace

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
  PathKey = path.toLower();
  AlphaKey = Name.toLower() + path;
  ExtKey = Ext.toLower() + path;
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
  Attributes = found.Attributes;
  SizeHigh = found.SizeHigh;
  SizeLow = found.SizeLow;
  Created = ToLocal(found.CreationTime);
  Modified = ToLocal(found.LastWriteTime);
  Accessed = ToLocal(found.LastAccessTime);
  SizeKey = Hex16(SizeHigh) + Hex16(SizeLow) + PathKey;
  DateKey = Modified.toString(QStringLiteral("yyyyMMddhhmmss")) + PathKey;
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
