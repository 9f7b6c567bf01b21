// Showing a file in the file manager: the ShowItems call as a file manager on a private session
// bus receives it, and the folder opened by the desktop when no file manager answers.
#include "core/localfile.h"
#include "filelist/listfichierman.h"
#include "filelist/showitems.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Stands in for the desktop's file manager.
class FakeFileManager : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
  QList<QStringList> calls;
  QStringList startupIds;
public slots:
  void ShowItems(const QStringList &uris, const QString &startupId) {
    calls.append(uris);
    startupIds.append(startupId);
  }
};

// Receives the URLs the desktop is asked to open.
class UrlCatcher : public QObject {
  Q_OBJECT
public:
  QList<QUrl> urls;
public slots:
  void open(const QUrl &url) { urls.append(url); }
};

class TestShowItems : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
      QSKIP("dbus-daemon is missing");
    // A private session bus, so no desktop service of the machine answers.
    m_bus.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    QVERIFY(m_bus.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(m_bus.canReadLine(), 10000);
    const QByteArray address = m_bus.readLine().trimmed();
    QVERIFY(!address.isEmpty());
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    QVERIFY(QDBusConnection::sessionBus().isConnected());
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_catcher, "open");
  }
  void cleanupTestCase() {
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QDBusConnection::disconnectFromBus(QStringLiteral("filemanager"));
    if (m_bus.state() != QProcess::NotRunning) {
      m_bus.terminate();
      m_bus.waitForFinished(5000);
    }
  }

  void withoutFileManagerTheFolderOpens() {
    m_catcher.urls.clear();
    ShowItemInFileManager(QStringLiteral("/srv/photos/été 1.jpg"));
    QTRY_COMPARE_WITH_TIMEOUT(m_catcher.urls.size(), 1, 10000);
    QCOMPARE(m_catcher.urls[0], QUrl::fromLocalFile(QStringLiteral("/srv/photos")));
  }

  void theFileManagerGetsTheFileAsAUrl() {
    // The file manager joins the bus on a connection of its own, as another program would.
    QDBusConnection fm = QDBusConnection::connectToBus(QString::fromLocal8Bit(qgetenv("DBUS_SESSION_BUS_ADDRESS")),
                                                       QStringLiteral("filemanager"));
    QVERIFY(fm.isConnected());
    FakeFileManager manager;
    QVERIFY(
        fm.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager, QDBusConnection::ExportAllSlots));
    QVERIFY(fm.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    m_catcher.urls.clear();
    // Characters a shell would act on travel as they are, inside the URL.
    const QString path = QStringLiteral("/srv/photos/a b#é;$(touch x)'.jpg");
    ShowItemInFileManager(path);
    QTRY_COMPARE_WITH_TIMEOUT(manager.calls.size(), 1, 10000);
    QCOMPARE(manager.calls[0].size(), 1);
    const QUrl url(manager.calls[0][0], QUrl::StrictMode);
    QVERIFY(url.isValid());
    QCOMPARE(url.scheme(), QStringLiteral("file"));
    QCOMPARE(url.toLocalFile(), path);
    QCOMPARE(manager.startupIds[0], QString());
    QTest::qWait(100);
    QVERIFY(m_catcher.urls.isEmpty());
    fm.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
  }

  // "Dossier parent" on a file in a Latin-1 named folder ("café" from an old archive): the file
  // manager, or the desktop without one, gets the names' own bytes.
  void parentFolderOfALatin1Name_data() {
    QTest::addColumn<bool>("fileManager");
    QTest::newRow("file manager") << true;
    QTest::newRow("desktop") << false;
  }
  void parentFolderOfALatin1Name() {
    QFETCH(bool, fileManager);
    QTemporaryDir dir;
    const QByteArray folder = EncodeLocalName(dir.path()) + "/caf\xE9";
    QCOMPARE(mkdir(folder.constData(), 0700), 0);
    const int fd = open((folder + "/photo \xE9t\xE9.jpg").constData(), O_WRONLY | O_CREAT, 0600);
    QVERIFY(fd >= 0);
    close(fd);
    TFichierListbox list;
    TListFichierMan man;
    man.Loaded();
    man.SetFichierListBox(&list);
    list.AddFile(DecodeLocalName(folder + "/photo \xE9t\xE9.jpg"));
    QCOMPARE(list.count(), 1);

    QDBusConnection fm = QDBusConnection::connectToBus(QString::fromLocal8Bit(qgetenv("DBUS_SESSION_BUS_ADDRESS")),
                                                       QStringLiteral("filemanager"));
    FakeFileManager manager;
    if (fileManager) {
      QVERIFY(fm.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager,
                                QDBusConnection::ExportAllSlots));
      QVERIFY(fm.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    }
    m_catcher.urls.clear();
    man.naParentFolder->trigger();
    const QByteArray folderUrl = "file://" + folder.toPercentEncoding("/");
    if (fileManager) {
      QTRY_COMPARE_WITH_TIMEOUT(manager.calls.size(), 1, 10000);
      QCOMPARE(manager.calls[0], QStringList{QString::fromLatin1(folderUrl + "/photo%20%E9t%E9.jpg")});
      fm.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
      fm.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
    } else {
      QTRY_COMPARE_WITH_TIMEOUT(m_catcher.urls.size(), 1, 10000);
      QCOMPARE(m_catcher.urls[0].toEncoded(), folderUrl);
    }
  }

private:
  QProcess m_bus;
  UrlCatcher m_catcher;
};

QTEST_MAIN(TestShowItems)
#include "test_showitems.moc"
