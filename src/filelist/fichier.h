#pragma once
// File entries: the object behind one line of the file list. An entry holds a file's path, the
// parts derived from it, what the file system reported about the file (size, three dates,
// attribute bits) and one key per sort order. Entries are never refreshed.
//
// Entries are shared: the list holds them through std::shared_ptr, and so may whoever shows one
// (the print page keeps its current image), so an entry that leaves the list lives exactly as
// long as something still shows it.
//
// Paths use "/" as their only separator; ":" is an ordinary character.

#include "filelist/filesearch.h"

#include <QDateTime>
#include <QString>

#include <limits>
#include <memory>
#include <type_traits>

// One sort order of the list. Only `Key` selects the entry key; `Description` is printed in
// the playlist footer, `Title` names the order.
struct TSortIndex {
  QString Key;
  QString Description;
  QString Title;
};

// The five sort orders the list offers (their kinds and key makers: filelist/sortorders.h).
inline const TSortIndex siAlpha{QStringLiteral("alpha"), QStringLiteral("par ordre alphabétique"),
                                QStringLiteral("Tri alphabétique")};
inline const TSortIndex siTaille{QStringLiteral("taille"), QStringLiteral("selon la taille du fichier"),
                                 QStringLiteral("tri selon taille")};
inline const TSortIndex siModify{QStringLiteral("modify"), QStringLiteral("selon la date du fichier"),
                                 QStringLiteral("tri selon date du fichier")};
inline const TSortIndex siExtension{QStringLiteral("extension"), QStringLiteral("selon l'extension"),
                                    QStringLiteral("tri selon l'extension")};
inline const TSortIndex siPath{QStringLiteral("path"), QStringLiteral("selon le chemin"),
                               QStringLiteral("tri selon le chemin")};

// Parts of a path, as every entry derives them.
// The part after the last "/" (the whole path when it has none).
QString PathName(const QString &path);
// The part up to and including the last "/", with a "/" appended unless it already ends so
// (a path without folder gives "/").
QString PathFolder(const QString &path);
// The part up to and including the last "/", nothing appended (empty without a "/").
QString PathFolderPart(const QString &path);
// The extension, dot included, letter case unchanged: from the last dot when no "/" follows it.
QString PathExtension(const QString &path);
// The same with the letters A to Z turned to lower case (other characters unchanged).
QString PathExtLower(const QString &path);

// Whether every character of `text` is ASCII (then its lower case is A to Z lowered, and its
// UTF-8 bytes are its characters).
bool IsAscii(QStringView text);

// The zero date-time (30 December 1899, 00:00), given for a time that cannot be converted.
QDateTime ZeroDateTime();

// The path and everything derived from the path alone. Only the path is stored: its parts and
// keys are derived from it each time they are asked for, so that a list of a hundred thousand
// entries holds one text per entry.
class TAbstractListFichier {
public:
  virtual ~TAbstractListFichier() = default;

  // The entry key of the order whose `Key` is exactly "alpha", "extension" or "path"; empty
  // text for any other (TSRFichier adds "taille" and "modify"). The list reads the keys of
  // those three orders from the path without asking the entry: no entry class may give them
  // keys of its own (see filelist/sortorders.h).
  virtual QString GetSortKey(const TSortIndex &sortIndex) const;
  // Fills this entry from a path. Here: SetPath only.
  virtual void CreateFromPath(const QString &path);
  // Stores `path`; Name, Folder, Ext, BaseName, AlphaKey, ExtKey and PathKey follow from it.
  void SetPath(const QString &path);

  QString Path;
  QString Name() const { return PathName(Path); }
  QString Ext() const { return PathExtLower(Path); }
  QString Folder() const { return PathFolder(Path); }
  QString BaseName() const;
  QString AlphaKey() const; // lower case of Name, then Path
  QString ExtKey() const;   // lower case of Ext, then Path
  QString PathKey() const;  // lower case of Path
};

// An entry with the file system's data about the file. The entry class the list uses unless
// told otherwise.
//
// A walk may make an entry before it has read the file's data (a search record marked
// Deferred): the data is then read, once, the first time any of it is asked for, and kept from
// then on. A file gone by then keeps a size of zero and the zero date-times.
class TSRFichier : public TAbstractListFichier {
public:
  // Adds the orders read from the file's data. Final: the keys of the path orders are the
  // base's for every entry class.
  QString GetSortKey(const TSortIndex &sortIndex) const final;
  // Looks `path` up (any kind of file, wildcards allowed in its name part) and continues as
  // CreateFromSearch with its folder and the first match; every field stays empty or zero when
  // nothing matches.
  void CreateFromPath(const QString &path) override;
  // Fills the entry from `folder` (ending with "/") and what the search found there.
  virtual void CreateFromSearch(const QString &folder, const TSearchRecord &found);

  quint32 SizeHigh() const { return quint32(Size() >> 32); }
  quint32 SizeLow() const { return quint32(Size() & 0xFFFFFFFFu); }
  // Local times; null for an entry that matched nothing.
  QDateTime Created() const;
  QDateTime Modified() const;
  QDateTime Accessed() const;
  quint32 Attributes() const;
  bool ReadOnly() const { return (Attributes() & kAttrReadOnly) != 0; }
  QString SizeKey() const; // 16 hex digits of SizeHigh, 16 of SizeLow (upper case), then lower case of Path
  QString DateKey() const; // Modified as "yyyyMMddhhmmss", then lower case of Path
  // (both empty for an entry that matched nothing)

  // The file's size in bytes.
  quint64 Size() const;

private:
  // Reads the file's data now if the walk that made the entry left it for later.
  void ReadDeferred() const;
  void TakeData(const TSearchRecord &found) const;
  QDateTime LocalTime(const qint64 &utc) const;

  // Times are kept as UTC milliseconds and made local when asked; kNoTime stands for a time
  // the file system did not give.
  static constexpr qint64 kNoTime = std::numeric_limits<qint64>::min();
  mutable quint64 m_size = 0;
  mutable qint64 m_created = kNoTime;
  mutable qint64 m_modified = kNoTime;
  mutable qint64 m_accessed = kNoTime;
  mutable quint32 m_attributes = 0;
  bool m_filled = false; // made from a search: an entry that matched nothing has no dates nor keys
  mutable bool m_deferred = false;
};

// An entry for an image file, which also remembers the print choices made for this one image.
class TImageFichier : public TSRFichier {
public:
  void CreateFromSearch(const QString &folder, const TSearchRecord &found) override;

  quint8 ImageRatio = 3;    // 0 none, 1 forced 4:3, 2 forced 16:9; 3: no choice of its own
  quint8 ImageCrop = 2;     // 0 whole image, 1 cropped; 2: no choice of its own
  qint32 ImageRotation = 0; // quarter turns to the left, 0 to 3
};

// An entry class: makes entries of one class (TSRFichier or a class derived from it) without
// its users knowing which. Copyable; compares equal when it makes the same class.
class TlfCLass {
public:
  TlfCLass() : TlfCLass(Of<TSRFichier>()) {}
  template <class T>
  static TlfCLass Of() {
    static_assert(std::is_base_of_v<TSRFichier, T>);
    return TlfCLass([]() -> std::shared_ptr<TSRFichier> { return std::make_shared<T>(); });
  }

  std::shared_ptr<TSRFichier> CreateFromPath(const QString &path) const;
  std::shared_ptr<TSRFichier> CreateFromSearch(const QString &folder, const TSearchRecord &found) const;

  bool operator==(const TlfCLass &other) const { return m_make == other.m_make; }

private:
  using Maker = std::shared_ptr<TSRFichier> (*)();
  explicit TlfCLass(Maker make) : m_make(make) {}
  Maker m_make;
};
