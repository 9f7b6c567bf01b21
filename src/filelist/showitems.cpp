// Showing a file in the desktop's file manager.
#include "filelist/showitems.h"

#include "core/localfile.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {

// Both URLs carry the names' own bytes (LocalFileUrl): a name that is not UTF-8 stays itself.
void OpenFolderOf(const QString &path) { QDesktopServices::openUrl(LocalFileUrl(QFileInfo(path).absolutePath())); }

} // namespace

void ShowItemInFileManager(const QString &path, QObject *context) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    OpenFolderOf(path);
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
  const QString url = LocalFileUrl(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
  call << QStringList{url} << QString();
  // Answered later so that a slow or missing file manager never freezes the window.
  auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), context ? context : qApp);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [path](QDBusPendingCallWatcher *w) {
    if (w->isError())
      OpenFolderOf(path);
    w->deleteLater();
  });
}
