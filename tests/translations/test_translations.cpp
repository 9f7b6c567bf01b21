// The translations kept in translations/: each .ts holds every text the sources give to Qt's
// translation functions, as lupdate reads them now (a text added, changed or removed in the
// sources and not carried into the .ts fails here), and each text has a translation that keeps
// what the program fills in or splits on: its %1 placeholders, its tags, the patterns of a file
// filter, the "=" of a shortcut row, the line breaks it starts or ends with (a text put after another).
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

struct Message {
  QString context;
  QString source;
  QString translation;
  QString type; // "unfinished", "vanished", "obsolete" or empty
};

QList<Message> ReadTs(const QString &path, QString &error) {
  QList<Message> messages;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error = file.errorString();
    return messages;
  }
  QXmlStreamReader xml(&file);
  QString context;
  Message message;
  // The text of an element, with lupdate's <byte value="xd"/> read back as a carriage return.
  const auto text = [&xml] {
    QString s;
    while (!xml.atEnd()) {
      xml.readNext();
      if (xml.isCharacters())
        s += xml.text();
      else if (xml.isStartElement() && xml.name() == QLatin1String("byte"))
        s += QChar(xml.attributes().value(QLatin1String("value")).toString().toUInt(nullptr, 16));
      else if (xml.isEndElement() && xml.name() != QLatin1String("byte"))
        break;
    }
    return s;
  };
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement())
      continue;
    if (xml.name() == QLatin1String("name")) {
      context = text();
    } else if (xml.name() == QLatin1String("message")) {
      message = Message{context, {}, {}, {}};
    } else if (xml.name() == QLatin1String("source")) {
      message.source = text();
    } else if (xml.name() == QLatin1String("translation")) {
      message.type = xml.attributes().value(QLatin1String("type")).toString();
      message.translation = text();
      messages.append(message);
    }
  }
  if (xml.hasError())
    error = xml.errorString();
  return messages;
}

// The list's texts, each once, in order.
QStringList Distinct(QStringList list) {
  list.sort();
  list.removeDuplicates();
  return list;
}

QStringList Matches(const QString &text, const QRegularExpression &pattern) {
  QStringList found;
  for (const QRegularExpressionMatch &m : pattern.globalMatch(text))
    found.append(m.captured());
  return found;
}

// What a translation must keep of its source; empty when it does.
QString Broken(const Message &m) {
  static const QRegularExpression placeholder(QStringLiteral("%\\d+"));
  static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
  static const QRegularExpression edges(QStringLiteral("^[\r\n]*|[\r\n]*$"));
  // Each placeholder the source has, and no other; QString::arg fills every occurrence of one,
  // so a translation may use one twice.
  if (Distinct(Matches(m.source, placeholder)) != Distinct(Matches(m.translation, placeholder)))
    return QStringLiteral("its placeholders");
  if (Matches(m.source, tag) != Matches(m.translation, tag))
    return QStringLiteral("its tags");
  if (m.source.count(QLatin1Char('=')) != m.translation.count(QLatin1Char('=')))
    return QStringLiteral("its \"=\"");
  if (m.source.contains(QLatin1Char('|')) &&
      m.source.section(QLatin1Char('|'), 1) != m.translation.section(QLatin1Char('|'), 1))
    return QStringLiteral("its file patterns");
  if (Matches(m.source, edges) != Matches(m.translation, edges))
    return QStringLiteral("its leading and trailing line breaks");
  return QString();
}

QStringList TsFiles() {
  QStringList files;
  const QDir folder(QStringLiteral(SOURCE_DIR "/translations"));
  for (const QString &name : folder.entryList({QStringLiteral("*.ts")}, QDir::Files))
    files.append(folder.filePath(name));
  return files;
}

} // namespace

class TestTranslations : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { QVERIFY(!TsFiles().isEmpty()); }

  void upToDateAndTranslated_data() {
    QTest::addColumn<QString>("ts");
    for (const QString &file : TsFiles())
      QTest::newRow(qPrintable(QFileInfo(file).fileName())) << file;
  }

  // lupdate run on the sources into a copy of the .ts changes nothing.
  void upToDateAndTranslated() {
    QFETCH(QString, ts);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString copy = dir.filePath(QFileInfo(ts).fileName());
    QVERIFY(QFile::copy(ts, copy));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    QProcess lupdate;
    lupdate.start(QStringLiteral(LUPDATE),
                  {QStringLiteral("-locations"), QStringLiteral("none"), QStringLiteral("-no-obsolete"),
                   QStringLiteral("-source-language"), QStringLiteral("fr"), QStringLiteral("-silent"),
                   QStringLiteral(SOURCE_DIR "/src"), QStringLiteral("-ts"), copy});
    QVERIFY(lupdate.waitForFinished(120000));
    QVERIFY2(lupdate.exitStatus() == QProcess::NormalExit && lupdate.exitCode() == 0,
             lupdate.readAllStandardError().constData());
    QFile before(ts);
    QFile after(copy);
    QVERIFY(before.open(QIODevice::ReadOnly) && after.open(QIODevice::ReadOnly));
    QVERIFY2(before.readAll() == after.readAll(),
             qPrintable(QStringLiteral("%1 is not up to date with the sources' texts: run "
                                       "cmake --build build --target update_translations, then translate "
                                       "what it adds")
                            .arg(ts)));

    // Every text is translated, and its translation keeps what the program relies on.
    QString error;
    const QList<Message> messages = ReadTs(ts, error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(!messages.isEmpty());
    QStringList faults;
    for (const Message &m : messages) {
      const QString where = m.context + QStringLiteral(": \"") + m.source + QLatin1Char('"');
      if (!m.type.isEmpty() || m.translation.isEmpty())
        faults.append(where + QStringLiteral(" has no translation (") +
                      (m.type.isEmpty() ? QStringLiteral("empty") : m.type) + QLatin1Char(')'));
      else if (const QString lost = Broken(m); !lost.isEmpty())
        faults.append(where + QStringLiteral(" lost ") + lost + QStringLiteral(" in \"") + m.translation +
                      QLatin1Char('"'));
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
  }
};

QTEST_GUILESS_MAIN(TestTranslations)
#include "test_translations.moc"
