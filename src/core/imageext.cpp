/*
 * Judges a file by its name alone, without opening it; the extensions tested and those in the
 * dialog's filter are separate literals, to be changed together.
 */
#include "core/imageext.h"

#include <QCoreApplication>

QString lowerExtension(const QString &path) {
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  // In "/a.b/photo" the dot at 2 comes before the slash at 4: it is the folder's, so the result is
  // empty.
  if (dot < 0 || dot < slash)
    return {};
  return path.mid(dot).toLower();
}

bool isImageExtension(const QString &path) {
  // The extension is compared where it stands, without a copy: the walk asks for every file.
  const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  if (dot < 0 || dot < path.lastIndexOf(QLatin1Char('/')))
    return false;
  const QStringView extension = QStringView(path).mid(dot);
  // The whole extension must match: ".jpgx" is refused, ".JPG" accepted.
  for (const QLatin1String known :
       {QLatin1String(".bmp"), QLatin1String(".jpg"), QLatin1String(".jpeg"), QLatin1String(".png"),
        QLatin1String(".heic"), QLatin1String(".heif"), QLatin1String(".webp"), QLatin1String(".tif"),
        QLatin1String(".tiff"), QLatin1String(".avif")})
    if (extension.compare(known, Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

QString imageOpenFilter() {
  return QCoreApplication::translate(
      "ImageExtensions",
      "Fichiers images (*.jpg, *.bmp,*.png; *.jpeg; *.heic; *.heif; *.webp; *.tif; *.tiff; "
      "*.avif)| *.jpg; *.bmp; *.png ;*.jpeg; *.heic; *.heif; *.webp; *.tif; *.tiff; *.avif");
}
