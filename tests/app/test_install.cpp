// Installing the program (into a temporary DESTDIR): the executable, its HEIF module, the menu
// entry, the software-centre description and the icon land where the desktop looks for them, the
// freedesktop validators accept them, and the install manifest lists every file, since the
// README's uninstall command removes what it lists.
#include "toolrun.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

const QString kId = QStringLiteral("fr.orvanel.tolvane");

} // namespace

class TestInstall : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void cleanupTestCase();
  void filesInPlace_data();
  void filesInPlace();
  void validatorsAccept();
  void entryPointsAtInstalledFiles();
  void iconSizes();
  void manifestListsEveryFile();

private:
  QString Installed(const QString &relative) const { return m_root + QLatin1Char('/') + relative; }

  QTemporaryDir m_dest;
  QString m_root; // the prefix inside the DESTDIR
  // The install writes its manifest into the build folder: the user's own is put back after.
  std::optional<KeptFile> m_manifest;
};

void TestInstall::initTestCase() {
  QVERIFY(m_dest.isValid());
  m_manifest.emplace(QStringLiteral(BUILD_DIR "/install_manifest.txt"));

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DESTDIR"), m_dest.path());
  const ToolRun install = RunTool(QStringLiteral(CMAKE_EXE),
                                  {QStringLiteral("--install"), QStringLiteral(BUILD_DIR), QStringLiteral("--prefix"),
                                   QStringLiteral("/usr/local")},
                                  env);
  QVERIFY2(install.exitCode == 0, qPrintable(install.output));
  m_root = m_dest.filePath(QStringLiteral("usr/local"));
}

void TestInstall::cleanupTestCase() { m_manifest.reset(); }

void TestInstall::filesInPlace_data() {
  QTest::addColumn<QString>("path");
  QTest::newRow("executable") << QStringLiteral("bin/tolvane");
  QTest::newRow("HEIF module") << QStringLiteral(HEIF_MODULE);
  QTest::newRow("menu entry") << QStringLiteral("share/applications/%1.desktop").arg(kId);
  QTest::newRow("description") << QStringLiteral("share/metainfo/%1.metainfo.xml").arg(kId);
  QTest::newRow("scalable icon") << QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(kId);
  QTest::newRow("48 px icon") << QStringLiteral("share/icons/hicolor/48x48/apps/%1.png").arg(kId);
  QTest::newRow("256 px icon") << QStringLiteral("share/icons/hicolor/256x256/apps/%1.png").arg(kId);
}

void TestInstall::filesInPlace() {
  QFETCH(QString, path);
  QVERIFY2(QFileInfo(Installed(path)).isFile(), qPrintable(path));
  if (path.startsWith(QLatin1String("bin/")))
    QVERIFY(QFileInfo(Installed(path)).isExecutable());
}

void TestInstall::validatorsAccept() {
  const QString desktopValidate = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
  const QString appstream = QStandardPaths::findExecutable(QStringLiteral("appstreamcli"));
  if (desktopValidate.isEmpty() || appstream.isEmpty())
    QSKIP("desktop-file-validate or appstreamcli is missing (scripts/deps.sh installs them)");
  const ToolRun entry = RunTool(desktopValidate, {Installed(QStringLiteral("share/applications/%1.desktop").arg(kId))});
  QVERIFY2(entry.exitCode == 0, qPrintable(entry.output));
  QVERIFY2(!entry.output.contains(QLatin1String("error")), qPrintable(entry.output));
  const ToolRun metainfo = RunTool(appstream, {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                               Installed(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(kId))});
  QVERIFY2(metainfo.exitCode == 0, qPrintable(metainfo.output));
  // The installed tree as a whole: the description, its menu entry and its icon together.
  const ToolRun tree = RunTool(appstream, {QStringLiteral("validate-tree"), QStringLiteral("--no-net"), m_root});
  QVERIFY2(tree.exitCode == 0, qPrintable(tree.output));
}

void TestInstall::entryPointsAtInstalledFiles() {
  // The menu entry starts the installed program with the chosen files and shows the installed
  // icon; the description names that entry.
  QFile entry(Installed(QStringLiteral("share/applications/%1.desktop").arg(kId)));
  QVERIFY(entry.open(QIODevice::ReadOnly | QIODevice::Text));
  QHash<QString, QString> keys;
  for (const QString &line : QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'))) {
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals > 0)
      keys.insert(line.left(equals), line.mid(equals + 1));
  }
  const QStringList exec = keys.value(QStringLiteral("Exec")).split(QLatin1Char(' '));
  QCOMPARE(exec.value(1), QStringLiteral("%F"));
  QVERIFY2(QFileInfo(Installed(QStringLiteral("bin/") + exec.value(0))).isExecutable(), qPrintable(exec.value(0)));
  QCOMPARE(keys.value(QStringLiteral("Icon")), kId);

  QFile metainfo(Installed(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(kId)));
  QVERIFY(metainfo.open(QIODevice::ReadOnly));
  const QString xml = QString::fromUtf8(metainfo.readAll());
  QVERIFY(xml.contains(QStringLiteral("<id>%1</id>").arg(kId)));
  QVERIFY(xml.contains(QStringLiteral("<launchable type=\"desktop-id\">%1.desktop</launchable>").arg(kId)));
}

void TestInstall::iconSizes() {
  // The PNGs are the SVG rendered at their size, not a stale drawing of an older icon.
  const QString rsvg = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
  const QString svg = Installed(QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(kId));
  QTemporaryDir scratch;
  for (const int size : {48, 256}) {
    const QImage icon = QImage(Installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(kId)))
                            .convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(icon.size(), QSize(size, size));
    // Drawn on a transparent ground, so that it sits on any panel.
    QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
    if (rsvg.isEmpty())
      continue;
    const QString rendered = scratch.filePath(QStringLiteral("%1.png").arg(size));
    const ToolRun render = RunTool(rsvg, {QStringLiteral("-w"), QString::number(size), QStringLiteral("-h"),
                                          QString::number(size), QStringLiteral("-o"), rendered, svg});
    QVERIFY2(render.exitCode == 0, qPrintable(render.output));
    const QImage expected = QImage(rendered).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(expected.size(), icon.size());
    int worst = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const QRgb a = icon.pixel(x, y);
        const QRgb b = expected.pixel(x, y);
        worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                          std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
      }
    QVERIFY2(worst <= 8, qPrintable(QStringLiteral("%1 px icon differs from the SVG by %2").arg(size).arg(worst)));
  }
}

void TestInstall::manifestListsEveryFile() {
  QFile manifest(m_manifest->path());
  QVERIFY(manifest.open(QIODevice::ReadOnly));
  QStringList listed = QString::fromLocal8Bit(manifest.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  QStringList found;
  // The manifest names the files where they belong, without the DESTDIR.
  QDirIterator it(m_dest.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext())
    found.append(it.next().mid(m_dest.path().size()));
  listed.sort();
  found.sort();
  QCOMPARE(listed, found);
}

QTEST_GUILESS_MAIN(TestInstall)
#include "test_install.moc"
