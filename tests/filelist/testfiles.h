#pragma once
// Small helpers the file-list tests share: making empty files and the image-name test that the
// print page gives the list.

#include "filelist/fichier.h"

#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTest>

// Creates an empty file at `path` (or empties it).
inline void Touch(const QString &path) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
}

// A file to make: its name, its size in bytes (sparse) and the year it was last written.
struct DatedFile {
  const char *name;
  qint64 size;
  int year;
};

// Creates each file in `folder`, last written on `day` of its year at `time` (local).
template <std::size_t N>
void MakeDatedFiles(const QString &folder, const DatedFile (&files)[N], QDate day, QTime time) {
  for (const DatedFile &file : files) {
    QFile f(folder + QLatin1Char('/') + QString::fromUtf8(file.name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.resize(file.size));
    QVERIFY(
        f.setFileTime(QDateTime(QDate(file.year, day.month(), day.day()), time), QFileDevice::FileModificationTime));
  }
}

// The extensions the print page takes into its list, in any letter case.
inline bool IsImage(const QString &name) {
  static const QStringList kExt{".bmp", ".jpg", ".png", ".jpeg"};
  return kExt.contains(PathExtension(name).toLower());
}
