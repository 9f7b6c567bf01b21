// Path boxes: their layout, paths set from the program, and what a chosen or cancelled dialog
// leaves behind. The dialogs are prepared for real and answered by the test in place of the user.
#include "widgets/widedialogedit.h"

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// What the box's events received.
struct Events {
  QStringList after;
  QStringList abort;
  // The handlers keep a pointer to this object, so it must stay in place and alive for as long as
  // the box can raise events. Several boxes may be watched by one object; their names then land in
  // the same two lists.
  void Watch(TWideDialogEdit &box) {
    box.SetOnAfterDialog([this](QObject *, const QString &name) { after << name; });
    box.SetOnAbortDialog([this](QObject *, const QString &name) { abort << name; });
  }
};

// A part's place within the box's client area (inside its border).
QRect InClient(const TWideDialogEdit &box, const QWidget *part) {
  // A child's geometry counts from the box's outer corner. With a border of 2 pixels, a part at
  // (2, 3) becomes (0, 1) here.
  return part->geometry().translated(-box.contentsRect().topLeft());
}

} // namespace

class TestWideDialogEdit : public QObject {
  Q_OBJECT

private slots:
  void defaults();
  // A slot ending in _data is not a test: it fills the table of rows, and the slot of the same
  // name without the ending runs once for each row.
  void layout_data();
  void layout();
  void folderSetFromProgramRaisesNothing();
  void folderChosenEndsWithSlash_data();
  void folderChosenEndsWithSlash();
  void folderDialogCancelled();
  void goneFolderIsForgottenBeforeDialog();
  void fileChosenAndCancelled();
  void nameFilters_data();
  void nameFilters();
};

void TestWideDialogEdit::defaults() {
  TWideDirectoryEdit folder;
  QCOMPARE(folder.height(), 21);
  QCOMPARE(folder.ButtonWidth(), 21);
  QVERIFY(!folder.CanCreateNew());
  QVERIFY(folder.Root().isEmpty());
  // The user cannot type a path, so the text changes through the dialog or the program.
  QVERIFY(folder.TntEdit->isReadOnly());
  QVERIFY(!folder.TntEdit->hasFrame());
  folder.SetButtonHint(QStringLiteral("Choisir"));
  QCOMPARE(folder.TntSpeedButton->toolTip(), QStringLiteral("Choisir"));
  QCOMPARE(folder.ButtonHint(), QStringLiteral("Choisir"));

  TWideFileEdit file;
  QCOMPARE(file.DialogOptions(), TWideFileEdit::ofHideReadOnly | TWideFileEdit::ofEnableSizing);
  // The index counts from 1, so 1 means the first filter pair.
  QCOMPARE(file.FilterIndex(), 1);
  QVERIFY(file.Filter().isEmpty() && file.DefaultExt().isEmpty() && file.FileName().isEmpty());
  // The open dialog is made when first opened, then kept, so it remembers the last file chosen.
  QVERIFY(!file.findChild<QFileDialog *>());
  QList<QFileDialog *> given;
  // The runner takes the place of showing the dialog. Its result is the user's answer: true for
  // chosen, false for cancelled.
  file.SetDialogRunner([&given](QFileDialog &dialog) {
    given << &dialog;
    return false;
  });
  file.Browse();
  file.Browse();
  QCOMPARE(given.size(), 2);
  QCOMPARE(given[0], given[1]);
  // As the dialog's parent, the box also deletes it.
  QCOMPARE(given[0]->parent(), &file);
}

void TestWideDialogEdit::layout_data() {
  QTest::addColumn<QSize>("size");
  QTest::addColumn<int>("buttonWidth");
  QTest::addColumn<QRect>("edit");
  QTest::addColumn<QRect>("button");
  // Both rows follow one rule. The edit gets the box's width less 4 and less the button: 209 - 4 -
  // 21 = 184, which is also where the button starts. The edit is 2 lower than the box and the
  // button 4 lower: 19 and 17 for a height of 21.
  QTest::newRow("preferences page box") << QSize(209, 21) << 21 << QRect(0, 1, 184, 19) << QRect(184, 1, 21, 17);
  // Same rule: 150 - 4 - 30 = 116 wide, with heights 25 - 2 = 23 and 25 - 4 = 21.
  QTest::newRow("wide button, taller box") << QSize(150, 25) << 30 << QRect(0, 1, 116, 23) << QRect(116, 1, 30, 21);
}

void TestWideDialogEdit::layout() {
  QFETCH(QSize, size);
  QFETCH(int, buttonWidth);
  QFETCH(QRect, edit);
  QFETCH(QRect, button);
  TWideDirectoryEdit box;
  // This box is never shown, and Qt holds back the resize event of a hidden widget. The parts must
  // be in place without it.
  box.resize(size);
  box.SetButtonWidth(buttonWidth);
  QCOMPARE(InClient(box, box.TntEdit), edit);
  QCOMPARE(InClient(box, box.TntSpeedButton), button);
  // Set the other way round, inside a shown page: the resize lays the parts out again.
  QWidget page;
  page.show();
  TWideFileEdit other(&page);
  // A child added to a page that is already visible stays hidden until shown itself. Once visible,
  // it gets its resize event during the resize call.
  other.show();
  other.SetButtonWidth(buttonWidth);
  other.resize(size);
  QCOMPARE(InClient(other, other.TntEdit), edit);
  QCOMPARE(InClient(other, other.TntSpeedButton), button);
}

void TestWideDialogEdit::folderSetFromProgramRaisesNothing() {
  TWideDirectoryEdit box;
  Events events;
  events.Watch(box);
  box.SetFolder(QStringLiteral("/home/marie/Photos/"));
  QCOMPARE(box.TntEdit->text(), QStringLiteral("/home/marie/Photos/"));
  QCOMPARE(box.Folder(), QStringLiteral("/home/marie/Photos/"));
  TWideFileEdit file;
  // The same recorder now watches both boxes, so the single check at the end covers the folder and
  // the file.
  events.Watch(file);
  file.SetFileName(QStringLiteral("/usr/bin/gimp"));
  QCOMPARE(file.TntEdit->text(), QStringLiteral("/usr/bin/gimp"));
  QVERIFY(events.after.isEmpty() && events.abort.isEmpty());
}

void TestWideDialogEdit::folderChosenEndsWithSlash_data() {
  QTest::addColumn<bool>("useRoot");
  QTest::newRow("a folder") << false;
  QTest::newRow("the root folder") << true;
}

void TestWideDialogEdit::folderChosenEndsWithSlash() {
  QFETCH(bool, useRoot);
  QTemporaryDir dir;
  // The root path already ends with a slash, so adding one blindly would give "//". The other row
  // has no slash and must gain one.
  const QString photos = useRoot ? QStringLiteral("/") : dir.filePath(QStringLiteral("Photos"));
  // mkpath also succeeds for a folder that exists, so this holds for the root row too.
  QVERIFY(QDir().mkpath(photos));
  // The start folder has to exist, because a missing one is dropped before the dialog opens, as
  // goneFolderIsForgottenBeforeDialog shows.
  const QString start = dir.filePath(QStringLiteral("Départ"));
  QVERIFY(QDir().mkpath(start));

  TWideDirectoryEdit box;
  box.SetDialogTitle(QStringLiteral("Dossier pour ouvrir des images"));
  box.SetFolder(start + QLatin1Char('/'));
  Events events;
  events.Watch(box);
  // The runner must return a bool, so it cannot use QVERIFY. A wrong setting returns false
  // instead, which counts as a cancel, and the check of events.after then fails.
  box.SetDialogRunner([&](QFileDialog &dialog) {
    // The dialog starts in the box's folder, offers folders only and no new one.
    if (dialog.directory().absolutePath() != start || dialog.windowTitle() != box.DialogTitle() ||
        dialog.fileMode() != QFileDialog::Directory || !dialog.testOption(QFileDialog::ShowDirsOnly) ||
        !dialog.testOption(QFileDialog::ReadOnly))
      return false;
    // Moving the dialog to the folder stands for the user's choice; the box has to read its result
    // from the dialog.
    dialog.setDirectory(photos);
    return true;
  });
  box.Browse();
  const QString expected = useRoot ? QStringLiteral("/") : photos + QLatin1Char('/');
  QCOMPARE(events.after, QStringList{expected});
  QCOMPARE(box.Folder(), expected);
  QCOMPARE(box.TntEdit->text(), expected);
  QVERIFY(events.abort.isEmpty());
}

void TestWideDialogEdit::folderDialogCancelled() {
  QTemporaryDir dir;
  TWideDirectoryEdit box;
  box.SetCanCreateNew(true);
  box.SetFolder(dir.path() + QLatin1Char('/'));
  Events events;
  events.Watch(box);
  // Starts as false, so the test also fails if the runner is never called.
  bool offeredNewFolder = false;
  box.SetDialogRunner([&](QFileDialog &dialog) {
    // Allowing new folders shows up as the dialog's ReadOnly option being off.
    offeredNewFolder = !dialog.testOption(QFileDialog::ReadOnly);
    return false;
  });
  // Goes through the button instead of Browse, which covers the link between the two.
  box.TntSpeedButton->click();
  QVERIFY(offeredNewFolder);
  QCOMPARE(events.abort, QStringList{dir.path() + QLatin1Char('/')});
  QVERIFY(events.after.isEmpty());
  QCOMPARE(box.Folder(), dir.path() + QLatin1Char('/'));
}

void TestWideDialogEdit::goneFolderIsForgottenBeforeDialog() {
  QTemporaryDir dir;
  // This path is never created, so it names a folder that does not exist.
  const QString gone = dir.filePath(QStringLiteral("parti")) + QLatin1Char('/');
  TWideDirectoryEdit box;
  box.SetFolder(gone);
  Events events;
  events.Watch(box);
  QString startedIn;
  box.SetDialogRunner([&](QFileDialog &dialog) {
    startedIn = dialog.directory().absolutePath();
    return false;
  });
  box.Browse();
  QCOMPARE(startedIn, QDir::homePath());
  // A list holding one empty string: the event came once, with no folder to report.
  QCOMPARE(events.abort, QStringList{QString()});
  QVERIFY(box.Folder().isEmpty());
  // The edit still shows the old path although Folder is now empty, so the text cannot stand in
  // for the property after a cancel.
  QCOMPARE(box.TntEdit->text(), gone);
}

void TestWideDialogEdit::fileChosenAndCancelled() {
  QTemporaryDir dir;
  const QString editor = dir.filePath(QStringLiteral("éditeur"));
  TWideFileEdit box;
  box.SetDialogTitle(QStringLiteral("Editeur d'images"));
  box.SetInitialDir(dir.path());
  // Descriptions and patterns alternate between the bars, and semicolons part the patterns of one
  // description.
  box.SetFilter(QStringLiteral("Programmes|*.sh;*.bin|Tous|*"));
  // Selects the second pair, "Tous", which is not the default, so the selected filter seen below
  // proves the setting is passed on.
  box.SetFilterIndex(2);
  box.SetDefaultExt(QStringLiteral("sh"));
  box.SetFileName(QStringLiteral("/usr/bin/ancien"));
  Events events;
  events.Watch(box);

  // Chosen: the dialog was given the box's settings and not its file name.
  QStringList seen;
  box.SetDialogRunner([&](QFileDialog &dialog) {
    // Two name filters make this seven entries: title, folder, two filters, selected filter,
    // suffix, then the selected file. value(0) gives an empty string if nothing is selected.
    seen << dialog.windowTitle() << dialog.directory().absolutePath() << dialog.nameFilters()
         << dialog.selectedNameFilter() << dialog.defaultSuffix() << dialog.selectedFiles().value(0);
    dialog.selectFile(editor);
    return true;
  });
  box.Browse();
  // Compares the first six entries; the seventh is checked apart, by its ending.
  QCOMPARE(seen.mid(0, 6),
           QStringList({QStringLiteral("Editeur d'images"), dir.path(), QStringLiteral("Programmes (*.sh *.bin)"),
                        QStringLiteral("Tous (*)"), QStringLiteral("Tous (*)"), QStringLiteral("sh")}));
  QVERIFY(!seen.value(6).endsWith(QStringLiteral("ancien")));
  // The default extension completes a name typed without one.
  const QString chosen = editor + QStringLiteral(".sh");
  QCOMPARE(events.after, QStringList{chosen});
  QCOMPARE(box.FileName(), chosen);
  QCOMPARE(box.TntEdit->text(), chosen);

  // Cancelled: nothing changes, and the abort event gets the file name kept.
  box.SetDialogRunner([](QFileDialog &) { return false; });
  box.Browse();
  QCOMPARE(events.abort, QStringList{chosen});
  // The count is still the one from the first round, as the lists are not cleared in between.
  QCOMPARE(events.after.size(), 1);
  QCOMPARE(box.FileName(), chosen);
  QCOMPARE(box.TntEdit->text(), chosen);
}

void TestWideDialogEdit::nameFilters_data() {
  QTest::addColumn<QString>("filter");
  QTest::addColumn<QStringList>("expected");
  QTest::newRow("none") << QString() << QStringList();
  QTest::newRow("pairs") << QStringLiteral("Images|*.jpg;*.png|Tous|*.*")
                         << QStringList({QStringLiteral("Images (*.jpg *.png)"), QStringLiteral("Tous (*.*)")});
  // "Seul" is a third piece with no partner, so one pair remains.
  QTest::newRow("description without patterns is dropped")
      << QStringLiteral("Images|*.jpg|Seul") << QStringList{QStringLiteral("Images (*.jpg)")};
}

void TestWideDialogEdit::nameFilters() {
  QFETCH(QString, filter);
  QFETCH(QStringList, expected);
  QCOMPARE(NameFiltersOf(filter), expected);
}

// Supplies main and the application object that widgets need before they can be created.
QTEST_MAIN(TestWideDialogEdit)
#include "test_widedialogedit.moc"
