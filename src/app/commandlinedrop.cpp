#include "app/commandlinedrop.h"

#include "core/localfile.h"

#include <QDir>

QList<QUrl> CommandLineDrop(const QStringList &arguments, const QString &currentFolder) {
  QList<QUrl> urls;
  const QDir current(currentFolder);
  for (const QString &argument : arguments)
    if (!argument.isEmpty())
      // A folder given as "dossier/" is the folder itself, as a drop names it.
      urls.append(LocalFileUrl(QDir::cleanPath(current.absoluteFilePath(argument))));
  return urls;
}
