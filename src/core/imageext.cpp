#include "core/imageext.h"

QString lowerExtension(const QString &path) {
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  if (dot < 0 || dot < slash)
    return {};
  return path.mid(dot).toLower();
}

bool isImageExtension(const QString &path) {
  const QString extension = lowerExtension(path);
  return extension == QLatin1String(".bmp") || extension == QLatin1String(".jpg") ||
         extension == QLatin1String(".jpeg") || extension == QLatin1String(".png");
}
