// The freedesktop.org home trash, as a file manager reads it back: the files under their names,
// the same name twice under two names, the info files with the original paths' own bytes.
#include "core/localfile.h"
#include "core/process.h"
#include "core/trash.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A failed open or a short write ends the whole run, since a QVERIFY in a helper would only leave
// the helper and let the test go on without its file.
void Touch(const QString &path, const QByteArray &bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
    qFatal("cannot write %s", qPrintable(path));
}

// A file that cannot be opened reads as empty, so it fails the comparison with the expected
// content.
QByteArray ReadAll(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The slots act on the trash of the home the process runs under, and init deletes that trash
// before each of them, so the run needs a home of its own.
class TestCoreTrash : public QObject {
  Q_OBJECT

private slots:
  void init() {
    QVERIFY(QDir(HomeTrashFolder()).removeRecursively());
    // The home must exist before a temporary folder can be made in it.
    QVERIFY(QDir().mkpath(QDir::homePath()));
  }

  void sameNamesTakeTheirTurn() {
    // On the home's own disk, so the files go to the home trash.
    QTemporaryDir dir(QDir::homePath() + QStringLiteral("/corbeille-XXXXXX"));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("un"))));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("deux"))));
    const QString first = dir.filePath(QStringLiteral("un/photo d'été.jpg"));
    const QString second = dir.filePath(QStringLiteral("deux/photo d'été.jpg"));
    Touch(first, "premier");
    Touch(second, "second");
    QString reason;
    QVERIFY2(MoveToTrash(first, &reason), qPrintable(reason));
    QVERIFY2(MoveToTrash(second, &reason), qPrintable(reason));
    QVERIFY(!QFile::exists(first));
    QVERIFY(!QFile::exists(second));
    const QString files = HomeTrashFolder() + QStringLiteral("/files/");
    QCOMPARE(ReadAll(files + QStringLiteral("photo d'été.jpg")), QByteArray("premier"));
    // The number goes before the extension, and the content shows that the second file did not
    // replace the first.
    QCOMPARE(ReadAll(files + QStringLiteral("photo d'été 2.jpg")), QByteArray("second"));
    const QByteArray info = ReadAll(HomeTrashFolder() + QStringLiteral("/info/photo d'été 2.jpg.trashinfo"));
    // Slashes stay as they are and other special bytes are escaped, so é is written %C3%A9 and a
    // blank %20. The comparison stops before the date, which changes with each run.
    QVERIFY2(info.startsWith("[Trash Info]\nPath=" + second.toUtf8().toPercentEncoding("/") + "\nDeletionDate="),
             info.constData());
  }

  void aMissingFileIsTold() {
    QString reason;
    QVERIFY(!MoveToTrash(QDir::homePath() + QStringLiteral("/absente.jpg"), &reason));
    QCOMPARE(reason, QStringLiteral("Le fichier n'existe plus."));
    // A refused move must leave no entry behind.
    QVERIFY(QDir(HomeTrashFolder() + QStringLiteral("/files")).isEmpty());
  }

  void aProgramThatCannotStartIsTold() {
    QVERIFY(!StartDetachedProgram(QDir::homePath() + QStringLiteral("/pas-de-programme"), {}));
  }
};

QTEST_GUILESS_MAIN(TestCoreTrash)
#include "test_coretrash.moc"
