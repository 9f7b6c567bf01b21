// File entries: path parts, the five sort keys and making entries from real files.
#include "filelist/fichier.h"
#include "filelist/fichierorder.h"
#include "filelist/sortorders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Builds list entries in three ways, from a path alone, from a filled search record and from files
// on disk, and compares their path parts, sort keys, sizes, dates and attributes with fixed
// values. Keys are checked both as the texts an entry returns and as the form TKeyMaker holds,
// with the table of sort orders linking the two. Tests that need files make them in a temporary
// folder of their own, so no slot depends on another. The order of steps matters where a file is
// changed or removed, because that shows when its data was read.
class TestFichier : public QObject {
  Q_OBJECT

private:
  // Opening for writing empties an existing file, and resize then sets the length without writing
  // content. A failed check is recorded but leaves only this helper, not the calling slot.
  static void MakeFile(const QString &path, qint64 size = 0) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.resize(size));
  }

private slots:
  void pathParts_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("baseName");
    QTest::newRow("photo") << "/photos/IMG_01.JPG"
                           << "IMG_01.JPG"
                           << ".jpg"
                           << "/photos/"
                           << "IMG_01";
    // A dot in the folder is not taken for the start of an extension.
    QTest::newRow("dotted folder") << "/a.b/notes"
                                   << "notes"
                                   << ""
                                   << "/a.b/"
                                   << "notes";
    // The only dot is the first letter, so the whole name is the extension and the base name is
    // empty.
    QTest::newRow("dot file") << "/photos/.cache"
                              << ".cache"
                              << ".cache"
                              << "/photos/"
                              << "";
    // A path without a slash reports the root as its folder.
    QTest::newRow("no folder") << "x.Png"
                               << "x.Png"
                               << ".png"
                               << "/"
                               << "x";
    QTest::newRow("colon is a letter") << "/d/a:b.JPEG"
                                       << "a:b.JPEG"
                                       << ".jpeg"
                                       << "/d/"
                                       << "a:b";
    // The É keeps its case here, whereas the extension sort key lowers it as well.
    QTest::newRow("only A-Z lowered") << "/d/x.ÉJPG"
                                      << "x.ÉJPG"
                                      << ".Éjpg"
                                      << "/d/"
                                      << "x";
  }
  void pathParts() {
    QFETCH(QString, path);
    TAbstractListFichier f;
    f.SetPath(path);
    QCOMPARE(f.Path, path);
    // QTEST compares with the column of that name in the current row.
    QTEST(f.Name(), "name");
    QTEST(f.Ext(), "ext");
    QTEST(f.Folder(), "folder");
    QTEST(f.BaseName(), "baseName");
  }

  // The alpha and extension keys end with the path in its own letter case, so equal names or
  // extensions from different folders still get different keys.
  void pathKeys() {
    TAbstractListFichier f;
    f.SetPath(QStringLiteral("/Photos/IMG.JPG"));
    QCOMPARE(f.AlphaKey(), QStringLiteral("img.jpg/Photos/IMG.JPG"));
    QCOMPARE(f.ExtKey(), QStringLiteral(".jpg/Photos/IMG.JPG"));
    QCOMPARE(f.PathKey(), QStringLiteral("/photos/img.jpg"));
    // Lower case is the full Unicode one, not ASCII only.
    f.SetPath(QStringLiteral("/É/Ä.JPG"));
    QCOMPARE(f.PathKey(), QStringLiteral("/é/ä.jpg"));
  }

  void getSortKey_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("alpha") << "alpha"
                           << "alpha";
    QTest::newRow("extension") << "extension"
                               << "ext";
    QTest::newRow("path") << "path"
                          << "path";
    QTest::newRow("taille") << "taille"
                            << "size";
    QTest::newRow("modify") << "modify"
                            << "date";
    // Key names are matched with their letter case, and one that is not known gives an empty key.
    QTest::newRow("other case") << "Alpha"
                                << "";
    QTest::newRow("unknown") << "nom"
                             << "";
  }
  void getSortKey() {
    QFETCH(QString, key);
    QFETCH(QString, expected);
    TSearchRecord found;
    // The record is filled by hand, so no file has to exist for the size and date keys.
    found.Name = QStringLiteral("A.jpg");
    found.SizeLow = 7;
    found.LastWriteTime = QDateTime(QDate(2013, 3, 7), QTime(9, 5, 3), Qt::UTC);
    TSRFichier f;
    f.CreateFromSearch(QStringLiteral("/p/"), found);
    // The expected column names a getter instead of a text; the empty name stands for no key at
    // all.
    const QHash<QString, QString> byName{{"alpha", f.AlphaKey()}, {"ext", f.ExtKey()},   {"path", f.PathKey()},
                                         {"size", f.SizeKey()},   {"date", f.DateKey()}, {"", QString()}};
    // Only the key name is filled in, so the choice cannot rest on the two other fields.
    QCOMPARE(f.GetSortKey(TSortIndex{key, {}, {}}), byName.value(expected));
    // The base class knows only the three path keys.
    if (expected == QLatin1String("size") || expected == QLatin1String("date"))
      QCOMPARE(f.TAbstractListFichier::GetSortKey(TSortIndex{key, {}, {}}), QString());
  }

  // The key texts of every order, pinned: the list's keys read from the path, the playlists'
  // order and every saved list rest on them staying what they are.
  void pinnedSortKeys_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<qint64>("size"); // -1: an entry that matched no file
    QTest::addColumn<QDateTime>("modified");
    QTest::addColumn<QStringList>("keys"); // alpha, taille, modify, extension, path
    // This is local time. It is handed over as UTC below, and the date key must show the local
    // digits again, 20130307090503.
    const QDateTime when(QDate(2013, 3, 7), QTime(9, 5, 3));
    QTest::newRow("ascii") << "/Photos/IMG_01.JPG" << qint64(7) << when
                           << QStringList{
                                  "img_01.jpg/Photos/IMG_01.JPG", "00000000000000000000000000000007/photos/img_01.jpg",
                                  "20130307090503/photos/img_01.jpg", ".jpg/Photos/IMG_01.JPG", "/photos/img_01.jpg"};
    // The size is 2^32 + 255, so the high half is 1 and the low half FF. Each half takes 16
    // upper-case hex digits, followed by the lowered path.
    QTest::newRow("accents") << QStringLiteral("/É/Été.Tar.JPÉG") << ((qint64(1) << 32) + 255)
                             << QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59))
                             << QStringList{QStringLiteral("été.tar.jpég/É/Été.Tar.JPÉG"),
                                            QStringLiteral("000000000000000100000000000000FF/é/été.tar.jpég"),
                                            QStringLiteral("19991231235959/é/été.tar.jpég"),
                                            QStringLiteral(".jpég/É/Été.Tar.JPÉG"), QStringLiteral("/é/été.tar.jpég")};
    // Without an extension the extension key is the path alone, which starts with a slash.
    QTest::newRow("dot in the folder") << "/a.d/NoExt" << qint64(0) << when
                                       << QStringList{"noext/a.d/NoExt", "00000000000000000000000000000000/a.d/noext",
                                                      "20130307090503/a.d/noext", "/a.d/NoExt", "/a.d/noext"};
    // With no file data the size and date keys are empty, not zeros, while the three path keys
    // still work.
    QTest::newRow("matched nothing") << "/p/Rien.png" << qint64(-1) << QDateTime()
                                     << QStringList{"rien.png/p/Rien.png", "", "", ".png/p/Rien.png", "/p/rien.png"};
  }
  void pinnedSortKeys() {
    QFETCH(QString, path);
    QFETCH(qint64, size);
    QFETCH(QDateTime, modified);
    QFETCH(QStringList, keys);
    TImageFichier entry;
    if (size < 0) {
      // Setting the path alone leaves the entry without file data.
      entry.SetPath(path);
    } else {
      TSearchRecord found;
      found.Name = PathName(path);
      // The record holds the size as two 32-bit halves: 2^32 + 255 is split into 1 and 255.
      found.SizeHigh = quint32(quint64(size) >> 32);
      found.SizeLow = quint32(quint64(size) & 0xFFFFFFFFu);
      found.LastWriteTime = modified.toUTC();
      entry.CreateFromSearch(PathFolderPart(path), found);
    }
    for (const TSortOrderRow &row : kSortOrders) {
      // The order's number is the index into the row's list, so the texts must stand in the
      // sequence of the enumeration: alpha, taille, modify, extension, path.
      const QString &expected = keys.at(int(row.Order));
      QCOMPARE(entry.GetSortKey(SortIndexOf(row.Order)), expected);
      // The keys the list holds in the C locale are the texts' UTF-8 bytes; a key it reads from
      // the path stands for the same text.
      const QLocale saved;
      // The default locale belongs to the whole process. It is set before the key maker is built
      // and put back before the next check, because a failing QCOMPARE returns at once and would
      // leave the C locale to later tests.
      QLocale::setDefault(QLocale::c());
      const TListKey key = TKeyMaker().Make(entry, SortIndexOf(row.Order));
      QLocale::setDefault(saved);
      QCOMPARE(key.Order, SortIndexOf(row.Order).Key);
      // A derived key carries no text to compare. It is accepted only for an order made from the
      // path and a path in ASCII, so the row with accents must give bytes for every order.
      if (key.Collated.isDerived())
        QVERIFY(IsPathOrder(row) && IsAscii(path));
      else
        QCOMPARE(QByteArray(key.Collated.bytes()), expected.toUtf8());
    }
  }

  // Each order's name finds its row, exactly as written; the orders made from the path are
  // those whose keys the list may read from the path.
  void sortOrderTable() {
    for (const TSortOrderRow &row : kSortOrders) {
      const TSortIndex &index = SortIndexOf(row.Order);
      // The addresses are compared, so the search must return the table's own row and not an equal
      // copy.
      QCOMPARE(FindSortOrder(index.Key), &row);
      QCOMPARE(TKeyMaker::FromPath(index), IsPathOrder(row));
      // Neither another letter case nor a trailing blank may find the row.
      QVERIFY(!FindSortOrder(index.Key.toUpper()));
      QVERIFY(!FindSortOrder(index.Key + QLatin1Char(' ')));
    }
    // The loop only compares two functions with each other; these lines fix the answer itself for
    // each of the five orders.
    QCOMPARE(IsPathOrder(SortOrderRow(TSortOrder::Alpha)), true);
    QCOMPARE(IsPathOrder(SortOrderRow(TSortOrder::Extension)), true);
    QCOMPARE(IsPathOrder(SortOrderRow(TSortOrder::Path)), true);
    QCOMPARE(IsPathOrder(SortOrderRow(TSortOrder::Taille)), false);
    QCOMPARE(IsPathOrder(SortOrderRow(TSortOrder::Modify)), false);
    QVERIFY(!FindSortOrder(u""));
    QVERIFY(!TKeyMaker::FromPath(TSortIndex{QStringLiteral("nom"), {}, {}}));
  }

  // Pins one text of each order, so a changed key, title or description shows up here.
  void sortConstants() {
    QCOMPARE(siAlpha.Description, QStringLiteral("par ordre alphabétique"));
    QCOMPARE(siTaille.Key, QStringLiteral("taille"));
    QCOMPARE(siModify.Title, QStringLiteral("tri selon date du fichier"));
    QCOMPARE(siExtension.Description, QStringLiteral("selon l'extension"));
    QCOMPARE(siPath.Title, QStringLiteral("tri selon le chemin"));
  }

  void sizeKeys() {
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("big.jpg"));
    MakeFile(big, 5 * (qint64(1) << 30)); // sparse
    TSRFichier f;
    f.CreateFromPath(big);
    // 5 GiB is 5368709120 bytes, which is 1 times 2^32 plus 1073741824, or 40000000 in hex.
    QCOMPARE(f.SizeHigh(), 1u);
    QCOMPARE(f.SizeLow(), 1073741824u);
    QVERIFY(f.SizeKey().startsWith(QStringLiteral("00000000000000010000000040000000")));
    // The 32 digits of the size come first, and the lowered path follows to separate files of
    // equal size.
    QCOMPARE(f.SizeKey().mid(32), big.toLower());

    const QString four = dir.filePath(QStringLiteral("a4.jpg"));
    const QString lessOne = dir.filePath(QStringLiteral("b4.jpg"));
    // One byte apart, the two sizes fall on either side of the 32-bit limit: 2^32 has halves 1 and
    // 0, one byte less has 0 and FFFFFFFF. Comparing low halves alone would order them wrongly.
    MakeFile(four, qint64(1) << 32);
    MakeFile(lessOne, (qint64(1) << 32) - 1);
    TSRFichier a, b;
    a.CreateFromPath(four);
    b.CreateFromPath(lessOne);
    // Only the first 16 digits are compared, the high half, which must be all zeros.
    QVERIFY(b.SizeKey().startsWith(QStringLiteral("00000000000000000000000FFFFFFFFF").left(16)));
    // By path a4 comes before b4, so the smaller file can come first only through its size digits.
    QVERIFY(b.SizeKey().compare(a.SizeKey(), Qt::CaseInsensitive) < 0);
  }

  void dateKey() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("d.jpg"));
    MakeFile(path);
    const QDateTime when(QDate(2013, 3, 7), QTime(9, 5, 3));
    {
      // The block closes the file once its time is set, and nothing writes to it afterwards, so
      // the time stays.
      QFile f(path);
      QVERIFY(f.open(QIODevice::ReadWrite));
      QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
    }
    TSRFichier e;
    e.CreateFromPath(path);
    QCOMPARE(e.Modified(), when);
    QCOMPARE(e.DateKey(), QStringLiteral("20130307090503") + path.toLower());
  }

  void createFromPath() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Photo.PNG"));
    MakeFile(path, 1234);
    TImageFichier e;
    // Set to another value beforehand, so the 3 expected below must come from CreateFromPath.
    e.ImageRatio = 1;
    e.CreateFromPath(path);
    QCOMPARE(e.Path, path);
    QCOMPARE(e.Name(), QStringLiteral("Photo.PNG"));
    QCOMPARE(e.Size(), quint64(1234));
    QCOMPARE(e.ImageRatio, quint8(3));
    QCOMPARE(e.ImageCrop, quint8(2));
    QCOMPARE(e.ImageRotation, 0);
    QVERIFY(!e.ReadOnly());
    // An ordinary file carries the archive attribute.
    QVERIFY(e.Attributes() & kAttrArchive);

    // A wildcard takes the first match, in the name's own letter case.
    TSRFichier w;
    w.CreateFromPath(dir.filePath(QStringLiteral("*.png")));
    QCOMPARE(w.Path, path);

    // A deleted file gives an entry with empty fields.
    QVERIFY(QFile::remove(path));
    // Unlike SetPath, which keeps any path it is given, this leaves even the path empty when
    // nothing matches.
    TSRFichier gone;
    gone.CreateFromPath(path);
    QVERIFY(gone.Path.isEmpty());
    QVERIFY(gone.Name().isEmpty());
    QCOMPARE(gone.Size(), quint64(0));
  }

  // A walk lists regular files without reading each one: the entry reads its file's data when
  // first asked, gets what the file system says, and keeps it from then on.
  void walkedEntryReadsItsFileOnce() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Walk.JPG"));
    MakeFile(path, 1234);
    const QDateTime when(QDate(2013, 3, 7), QTime(9, 5, 3));
    {
      QFile f(path);
      QVERIFY(f.open(QIODevice::ReadWrite));
      QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
    }
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
    // The second file is there to be deleted before the entry is asked for anything.
    MakeFile(dir.filePath(QStringLiteral("gone.jpg")), 99);

    TFileSearch search(dir.filePath(QStringLiteral("*.jpg")), false, true);
    std::vector<std::unique_ptr<TImageFichier>> entries;
    // Found tells whether there is a first match, and Next moves on and tells whether there is
    // another. The lower-case mask must also take Walk.JPG.
    for (bool found = search.Found(); found; found = search.Next()) {
      // The record carries no file data yet, only the promise to read it later.
      QVERIFY(search.Current().Deferred);
      entries.push_back(std::make_unique<TImageFichier>());
      entries.back()->CreateFromSearch(dir.path() + QLatin1Char('/'), search.Current());
    }
    QCOMPARE(entries.size(), std::size_t(2));
    // The file system sets the order of a walk, so the entries are put in place by name.
    if (entries[0]->Name() != QLatin1String("Walk.JPG"))
      std::swap(entries[0], entries[1]);
    TImageFichier &e = *entries[0];
    QCOMPARE(e.Path, path);
    QCOMPARE(e.ImageRatio, quint8(3));
    // This first question reads the file; the answers after it come from the same reading.
    QCOMPARE(e.Size(), quint64(1234));
    QCOMPARE(e.Modified(), when);
    QCOMPARE(e.DateKey(), QStringLiteral("20130307090503") + path.toLower());
    QVERIFY(e.ReadOnly());
    QVERIFY(e.Attributes() & kAttrArchive);
    // Never refreshed once read.
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // Needs the write permission given back just above. The file now has 10 bytes and a new time,
    // but the entry must still say 1234 and the old date.
    MakeFile(path, 10);
    QCOMPARE(e.Size(), quint64(1234));
    QCOMPARE(e.Modified(), when);
    QVERIFY(e.ReadOnly());
    // A file gone before anything was asked keeps a size of zero and the zero date-time.
    QVERIFY(QFile::remove(dir.filePath(QStringLiteral("gone.jpg"))));
    // The file had 99 bytes while the walk ran, so a zero shows that the walk did not read its
    // size. The name, known from the walk, remains.
    QCOMPARE(entries[1]->Size(), quint64(0));
    QCOMPARE(entries[1]->Modified(), ZeroDateTime());
    QCOMPARE(entries[1]->Name(), QStringLiteral("gone.jpg"));

    // Looked up by its path, a file is read at once.
    TSRFichier direct;
    direct.CreateFromPath(path);
    QVERIFY(QFile::remove(path));
    // The file is already deleted when the size is first asked, so the 10 can only have been read
    // in CreateFromPath.
    QCOMPARE(direct.Size(), quint64(10));
  }

  void attributes() {
    QTemporaryDir dir;
    MakeFile(dir.filePath(QStringLiteral(".hidden.jpg")));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    // The link points to the folder that holds it.
    QVERIFY(QFile::link(dir.path(), dir.filePath(QStringLiteral("loop"))));
    MakeFile(dir.filePath(QStringLiteral("ro.jpg")));
    QVERIFY(QFile::setPermissions(dir.filePath(QStringLiteral("ro.jpg")), QFileDevice::ReadOwner));

    TSearchRecord r;
    QVERIFY(StatSearchRecord(dir.filePath(QStringLiteral(".hidden.jpg")), r));
    QVERIFY(r.Attributes & kAttrHidden);
    QVERIFY(StatSearchRecord(dir.filePath(QStringLiteral("sub")), r));
    // Both flags are masked together, so a real folder must show that it is no link, not merely
    // that it is a folder.
    QCOMPARE(r.Attributes & (kAttrDirectory | kAttrReparsePoint), kAttrDirectory);
    QVERIFY(StatSearchRecord(dir.filePath(QStringLiteral("loop")), r));
    // A link to a folder has both flags: it counts as a folder by its target and as a reparse
    // point by itself.
    QCOMPARE(r.Attributes & (kAttrDirectory | kAttrReparsePoint), kAttrDirectory | kAttrReparsePoint);
    TSRFichier ro;
    ro.CreateFromPath(dir.filePath(QStringLiteral("ro.jpg")));
    QVERIFY(ro.ReadOnly());
  }

  void masks_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<bool>("match");
    // This mask takes every name, even one without a dot.
    QTest::newRow("all") << "noext"
                         << "*.*" << true;
    QTest::newRow("ext any case") << "A.JPG"
                                  << "*.jpg" << true;
    QTest::newRow("ext other") << "a.png"
                               << "*.jpg" << false;
    QTest::newRow("question") << "a1.jpg"
                              << "a?.jpg" << true;
    // A question mark stands for exactly one character and cannot match nothing.
    QTest::newRow("question short") << "a.jpg"
                                    << "a?.jpg" << false;
    QTest::newRow("star middle") << "IMG_0001.jpg"
                                 << "IMG*1.jpg" << true;
  }
  void masks() {
    QFETCH(QString, name);
    QFETCH(QString, mask);
    QTEST(MatchesMask(name, mask), "match");
  }

  void entryClass() {
    // The value stands for an entry class: two made for the same class are equal, and one made
    // without a class differs from them.
    const TlfCLass images = TlfCLass::Of<TImageFichier>();
    QVERIFY(images == TlfCLass::Of<TImageFichier>());
    QVERIFY(!(images == TlfCLass()));
    // An entry object is returned even though no such file exists, and its dynamic type is the
    // class that was asked for.
    const auto e = images.CreateFromPath(QStringLiteral("/nonexistent/x.jpg"));
    QVERIFY(std::dynamic_pointer_cast<TImageFichier>(e));
    // Without a chosen class, whatever is returned must not be an image entry.
    QVERIFY(!std::dynamic_pointer_cast<TImageFichier>(TlfCLass().CreateFromPath(QString())));
  }
};

QTEST_GUILESS_MAIN(TestFichier)
#include "test_fichier.moc"
