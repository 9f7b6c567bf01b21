// The drag source's byte layouts and decisions.
#include "widgets/dropsourceformats.h"

#include <QTest>
#include <QtEndian>

namespace {
// `at` counts bytes, not fields, and nothing checks it against the size, so a caller compares the
// block's size first: a failed QCOMPARE leaves the test before a read can run past the end.
quint32 U32(const QByteArray &b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }
quint16 U16(const QByteArray &b, int at) { return qFromLittleEndian<quint16>(b.constData() + at); }
} // namespace

// Calls the format and decision functions directly, with no drag running. Layout tests check size
// and offsets byte by byte; the decision tests take their rows from the `_data` slot of the same
// name.
class TestDropSourceFormats : public QObject {
  Q_OBJECT

private slots:
  void dropFilesBlock() {
    // The lengths count UTF-16 units, so "é" is one unit and takes two bytes in the block.
    const QStringList files{QStringLiteral("/p/abc.jpg"), QStringLiteral("/é.jp")}; // 10 and 5 units
    const QByteArray b = DropFilesBlock(files);
    // 20 header bytes, then 10 * 2 + 2 for the first name with its zero, 5 * 2 + 2 for the second,
    // and 2 for the zero that ends the list: 20 + 22 + 12 + 2 = 56.
    QCOMPARE(b.size(), 56);
    // The first field is the offset of the first name, so it equals the header's own size.
    QCOMPARE(U32(b, 0), 20u);
    QCOMPARE(U32(b, 4), 0u);
    QCOMPARE(U32(b, 8), 0u);
    QCOMPARE(U32(b, 12), 0u);
    // This is the DROPFILES flag for wide characters; the names below are read as UTF-16 to match.
    QCOMPARE(U32(b, 16), 0xFFFFFFFFu);
    QCOMPARE(QString::fromUtf16(reinterpret_cast<const char16_t *>(b.constData() + 20), 10), files[0]);
    // The first name fills bytes 20 to 39, so its zero is at 40 and the second name starts at 42.
    QCOMPARE(U16(b, 40), quint16(0));
    QCOMPARE(QString::fromUtf16(reinterpret_cast<const char16_t *>(b.constData() + 42), 5), files[1]);
    QCOMPARE(U16(b, 52), quint16(0));
    // A second zero straight after the last name's own marks the end of the list; without it a
    // reader would go on looking for another name.
    QCOMPARE(U16(b, 54), quint16(0));
  }

  void nameMaps() {
    // 6 units and 1 unit. The characters are chosen for the narrow map below: two have a byte in
    // Windows-1252, the last has none.
    const QStringList names{QStringLiteral("é€.jpg"), QStringLiteral("ж")};
    const QByteArray w = FileNameMapWBlock(names);
    // The leading 2 is the zero that ends the list, and each name brings its own terminator: 2 +
    // 14 + 4 = 20 bytes.
    QCOMPARE(w.size(), 2 + (2 * 6 + 2) + (2 * 1 + 2));
    // "é" becomes E9, "€" becomes 80, and "ж" falls back to "?". The length 10 is given because
    // the zeros inside would otherwise end the literal early.
    QCOMPARE(FileNameMapBlock(names), QByteArray("\xE9\x80.jpg\0?\0\0", 10));
  }

  void shellIdList() {
    // One file whose item list is one 6-byte item and the terminator.
    const QByteArray item("\x06\x00\x41\x42\x43\x44\x00\x00", 8);
    // The block starts with a count, then the folder's offset, then one offset for each file. With
    // one file that is 4 + 4 + 4 = 12 bytes, so the folder's list starts at 12.
    const QByteArray b = ShellIdListBlock({item});
    QCOMPARE(U32(b, 0), 1u);
    QCOMPARE(U32(b, 4), 12u);
    QCOMPARE(U32(b, 8), 14u);
    // The folder's list is empty, just a 2-byte terminator, which is why the file's list starts at
    // 14 and has to be complete in itself.
    QCOMPARE(U16(b, 12), quint16(0));
    QCOMPARE(b.mid(14), item);
    // 4 for each file's offset; the 10 is the count, the folder's offset and the 2-byte empty
    // list.
    QCOMPARE(b.size(), 4 * 1 + 10 + item.size());
    const QByteArray two = ShellIdListBlock({item, item});
    // A second file adds one offset, which pushes everything behind the table on by 4: 12 becomes
    // 16 and 14 becomes 18. The second list follows the first one's 8 bytes, at 26.
    QCOMPARE(U32(two, 4), 16u);
    QCOMPARE(U32(two, 8), 18u);
    QCOMPARE(U32(two, 12), 18u + 8u);
  }

  void render_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("mapped");
    QTest::addColumn<int>("result");
    const QStringList one{QStringLiteral("/a.jpg")};
    QTest::newRow("empty files") << int(TFileFormat::FileDrop) << QStringList() << QStringList() << int(kE_Unexpected);
    // The preferred effect needs no file name, yet an empty file list is still refused, and with
    // the same code.
    QTest::newRow("empty files, effect") << int(TFileFormat::PreferredDropEffect) << QStringList() << QStringList()
                                         << int(kE_Unexpected);
    QTest::newRow("drop") << int(TFileFormat::FileDrop) << one << QStringList() << int(kS_OK);
    QTest::newRow("map without names") << int(TFileFormat::FileNameMap) << one << QStringList() << int(kDV_E_FormatEtc);
    // Mapped names pair with files one to one, so two names for one file make the format
    // unavailable instead of being cut to fit.
    QTest::newRow("mapw counts differ") << int(TFileFormat::FileNameMapW) << one << QStringList({"x", "y"})
                                        << int(kDV_E_FormatEtc);
    QTest::newRow("mapw") << int(TFileFormat::FileNameMapW) << one << QStringList({"x"}) << int(kS_OK);
    QTest::newRow("no item lists here") << int(TFileFormat::ShellIdList) << one << QStringList() << int(kE_OutOfMemory);
  }
  void render() {
    QFETCH(int, format);
    QFETCH(QStringList, files);
    QFETCH(QStringList, mapped);
    const TRenderedFormat r = RenderFileFormat(TFileFormat(format), files, mapped, kDropEffectCopy);
    QTEST(int(r.Result), "result");
    // Holds in both directions: a failed rendering carries no bytes, and a successful one is never
    // empty.
    QCOMPARE(r.Data.isEmpty(), r.Result != kS_OK);
  }

  void preferredEffect() {
    // The effect goes out as four little-endian bytes, so move, 2, puts its only set byte first.
    QCOMPARE(RenderFileFormat(TFileFormat::PreferredDropEffect, {"/a"}, {}, kDropEffectMove).Data,
             QByteArray("\x02\0\0\0", 4));
  }

  // The rows follow the order of the decisions: Escape, then a button still held, then whether the
  // target's effect shares a bit with the allowed types, and last the handler.
  void queryContinueDrag_data() {
    QTest::addColumn<bool>("escape");
    QTest::addColumn<quint32>("keyState");
    QTest::addColumn<quint32>("effect");
    QTest::addColumn<quint32>("allowed");
    QTest::addColumn<bool>("handlerRefuses");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("dropCalledWith"); // -1: not called
    const quint32 copy = DragTypeBit(dtCopy);
    // The button is still down here, so the row shows that Escape wins over carrying on.
    QTest::newRow("escape") << true << kKeyStateLeftButton << kDropEffectCopy << copy << false << int(kDragDropS_Cancel)
                            << -1;
    QTest::newRow("left down") << false << kKeyStateLeftButton << 0u << copy << false << int(kS_OK) << -1;
    QTest::newRow("right down") << false << kKeyStateRightButton << 0u << copy << false << int(kS_OK) << -1;
    QTest::newRow("no effect") << false << 0u << 0u << copy << false << int(kDragDropS_Cancel) << -1;
    QTest::newRow("move only, copy allowed")
        << false << 0u << kDropEffectMove << copy << false << int(kDragDropS_Cancel) << -1;
    // The target reports two effects but only copy is allowed, so the handler gets copy.
    QTest::newRow("copy") << false << 0u << (kDropEffectCopy | kDropEffectMove) << copy << false << int(kDragDropS_Drop)
                          << int(dtCopy);
    QTest::newRow("link allowed") << false << 0u << kDropEffectLink << (copy | DragTypeBit(dtLink)) << false
                                  << int(kDragDropS_Drop) << int(dtLink);
    // The answer is cancel, but the handler did run: the last column separates this from the rows
    // that cancel before asking.
    QTest::newRow("handler refuses") << false << 0u << kDropEffectCopy << copy << true << int(kDragDropS_Cancel)
                                     << int(dtCopy);
  }
  void queryContinueDrag() {
    QFETCH(bool, escape);
    QFETCH(quint32, keyState);
    QFETCH(quint32, effect);
    QFETCH(quint32, allowed);
    QFETCH(bool, handlerRefuses);
    int called = -1;
    // `go` is only ever written to refuse; the rows that end in a drop rely on it being true when
    // the handler is entered.
    const qint32 answer = QueryContinueDrag(escape, keyState, effect, allowed, [&](TDragType t, bool &go) {
      called = int(t);
      if (handlerRefuses)
        go = false;
    });
    QTEST(int(answer), "answer");
    QTEST(called, "dropCalledWith");
  }

  void runDragResult_data() {
    QTest::addColumn<int>("loop");
    QTest::addColumn<quint32>("effect");
    QTest::addColumn<quint32>("allowed");
    QTest::addColumn<int>("result");
    const quint32 all = DragTypeBit(dtCopy) | DragTypeBit(dtMove) | DragTypeBit(dtLink);
    // Several bits may be shared, and one result has to be picked: copy comes before move, and
    // move before link in the next row.
    QTest::newRow("copied") << int(kDragDropS_Drop) << (kDropEffectCopy | kDropEffectMove) << all << int(drCopied);
    QTest::newRow("moved") << int(kDragDropS_Drop) << (kDropEffectMove | kDropEffectLink) << all << int(drMoved);
    QTest::newRow("linked") << int(kDragDropS_Drop) << kDropEffectLink << all << int(drLinked);
    // The loop ended in a drop, but with an effect that was not allowed, so it counts as cancelled
    // and not as failed.
    QTest::newRow("no shared bit") << int(kDragDropS_Drop) << kDropEffectMove << DragTypeBit(dtCopy)
                                   << int(drCancelled);
    QTest::newRow("cancel") << int(kDragDropS_Cancel) << 0u << all << int(drCancelled);
    QTest::newRow("memory") << int(kE_OutOfMemory) << 0u << all << int(drNoMemory);
    QTest::newRow("other") << int(kE_Fail) << 0u << all << int(drFailed);
  }
  void runDragResult() {
    QFETCH(int, loop);
    QFETCH(quint32, effect);
    QFETCH(quint32, allowed);
    QTEST(int(DropResultOf(loop, effect, allowed)), "result");
  }
};

QTEST_GUILESS_MAIN(TestDropSourceFormats)
#include "test_dropsourceformats.moc"
