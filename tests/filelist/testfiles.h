#pragma once
// Small helpers the file-list tests share: making empty files and the image-name test that the
// print page gives the list.

#include "filelist/fichier.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTest>

// Creates an empty file at `path` (or empties it).
inline void Touch(const QString &path) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
}

// The extensions the print page takes into its list, in any letter case.
inline bool IsImage(const QString &name) {
  static const QStringList kExt{".bmp", ".jpg", ".png", ".jpeg"};
  return kExt.contains(PathExtension(name).toLower());
}
