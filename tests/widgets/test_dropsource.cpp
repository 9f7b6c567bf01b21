// The data a drag out of the program offers: file URLs that carry each file's own bytes.
#include "core/localfile.h"
#include "widgets/dropsource.h"

#include <QTest>

#include <memory>

class TestDropSource : public QObject {
  Q_OBJECT

private slots:
  void urisCarryTheFilesBytes() {
    TDropFileSourceW source;
    // A Latin-1 name (not UTF-8) and an ordinary one, filled in when the target asks.
    const QString latin = DecodeLocalName("/photos/caf\xE9.jpg");
    source.OnDrop = [&](TDragType, bool &) { source.Files = {latin, QStringLiteral("/photos/été 1.jpg")}; };
    std::unique_ptr<QMimeData> data(source.MakeMimeData());
    QCOMPARE(data->data(QStringLiteral("text/uri-list")),
             QByteArray("file:///photos/caf%E9.jpg\r\nfile:///photos/%C3%A9t%C3%A9%201.jpg\r\n"));
    const QList<QUrl> urls = data->urls();
    QCOMPARE(urls.size(), 2);
    QCOMPARE(LocalPathFromUrl(urls.first()), latin);
  }
};

QTEST_MAIN(TestDropSource)
#include "test_dropsource.moc"
