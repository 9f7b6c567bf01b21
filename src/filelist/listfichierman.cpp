// TListFichierMan: the file list's commands and their dialogs.
#include "filelist/listfichierman.h"

#include "filelist/playlistwriter.h"
#include "filelist/showitems.h"
#include "widgets/plainmessagebox.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QMessageBox>

namespace {

// The file dialogs' filters, a name and its patterns after "|".
QString AllFiles() { return QCoreApplication::translate("TListFichierMan", "Tous fichiers (*.*)|*.*"); }
QString TextFiles() { return QCoreApplication::translate("TListFichierMan", "Fichiers texte (*.txt)|*.txt"); }

// QT_TRANSLATE_NOOP at the callers marks the texts for extraction, since the translation tools
// cannot see a literal through this function's argument.
QString Tr(const char *text) { return QCoreApplication::translate("TListFichierMan", text); }

// Answers null when the action found has another class than A, so a caller must test the pointer
// unless it has just created that action.
template <class A>
A *Found(TMVActionList &list, const char *id) {
  return dynamic_cast<A *>(list.FindAction(QString::fromLatin1(id)));
}

} // namespace

// The steps that face the user are function members that can be reassigned. RunDialog must stay
// set, because the dialog methods call it without a test; an empty ConfirmReplace counts as
// consent and an empty ShowError drops the message.
TListFichierMan::TListFichierMan(QObject *owner) : TMVActionComponent(owner) {
  Slogan = QStringLiteral("Visitez le site web de Orvanel: ") + QStringLiteral("https://www.orvanel.fr");
  RunDialog = [](QFileDialog &dialog, QStringList &chosen) {
    if (dialog.exec() != QDialog::Accepted)
      return false;
    chosen = dialog.selectedFiles();
    return true;
  };
  ConfirmReplace = [](const QString &fileName) {
    // The very question of Qt's file dialogs, in their translation.
    const QString text = QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
                             .arg(QFileInfo(fileName).fileName());
    return PlainMessageBox(QApplication::activeWindow(), QMessageBox::Warning,
                           Tr(QT_TRANSLATE_NOOP("TListFichierMan", "Sauver la playlist sous...")), text,
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
  };
  ShowError = [](const QString &message) {
    PlainMessageBox(QApplication::activeWindow(), QMessageBox::Critical,
                    Tr(QT_TRANSLATE_NOOP("TListFichierMan", "Erreur")), message);
  };
}

TListFichierMan::~TListFichierMan() = default;

// The slash is added only when missing: "/home/music" becomes "/home/music/". The flag makes the
// next open dialog start there once; after that the dialog keeps the folder the user last browsed
// to. The save and folder dialogs do not read this folder.
void TListFichierMan::SetInitialDir(const QString &dir) {
  m_initialDir = dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
  m_restartInInitialDir = true;
}

// A null list box is accepted and detaches the current one. The commands look the pointer up each
// time they run, so they follow the change without being attached again.
void TListFichierMan::SetFichierListBox(TFichierListbox *listBox) {
  m_listBox = listBox; // the guarded pointer clears itself when the list box is destroyed
  if (listBox)
    listBox->setFichierClass(TlfCLass::Of<TSRFichier>());
}

// Null without a list box or an active line; the index is checked at both ends before entryAt is
// asked. The shared pointer keeps the entry alive even if its line is removed meanwhile.
std::shared_ptr<TAbstractListFichier> TListFichierMan::GetActiveFichier() const {
  if (!m_listBox)
    return nullptr;
  const int index = m_listBox->ItemIndex();
  if (index < 0 || index >= m_listBox->count())
    return nullptr;
  return m_listBox->entryAt(index);
}

// Converts pairs of description and patterns to Qt name filters. "Tous fichiers (*.*)|*.*" gives
// "Tous fichiers (*.*) (*)", and patterns separated by ";" come out separated by spaces. A last
// description without patterns is dropped by the `i + 1` bound.
QStringList TListFichierMan::NameFilters(const QString &filter) {
  // "description|patterns": Qt reads the patterns from the last parentheses, and the dialog
  // shows only what comes before them, that is the description as written.
  QStringList result;
  const QStringList parts = filter.split(QLatin1Char('|'));
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    for (const QString &p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      const QString pattern = p.trimmed();
      // "*.*" means every file, dot or not.
      if (!pattern.isEmpty())
        patterns.append(pattern == QStringLiteral("*.*") ? QStringLiteral("*") : pattern);
    }
    result.append(parts[i].trimmed() + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
  }
  return result;
}

// The files, playlist and preferred playlist dialogs share this one widget, so the folder reached
// in one is where the next starts. Title, file mode and filters differ between them and are
// therefore set again at each call. True means that `chosen` holds at least one name, which lets
// callers take first() without a test.
bool TListFichierMan::OpenDialog(const QString &title, bool multiple, const QString &filter, QStringList &chosen) {
  if (!m_openDialog) {
    m_openDialog = std::make_unique<QFileDialog>();
    m_openDialog->setOption(QFileDialog::DontUseNativeDialog);
    m_openDialog->setAcceptMode(QFileDialog::AcceptOpen);
    m_restartInInitialDir = true;
  }
  QFileDialog &dialog = *m_openDialog;
  if (m_restartInInitialDir && !m_initialDir.isEmpty()) {
    dialog.setDirectory(m_initialDir);
    dialog.selectFile(QString());
  }
  m_restartInInitialDir = false;
  dialog.setWindowTitle(title);
  // A typed name is taken even when no such file exists (the open commands then add nothing).
  dialog.setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::AnyFile);
  // setOptions replaces the whole set, so DontUseNativeDialog has to be named again here.
  dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
  dialog.setNameFilters(NameFilters(filter));
  return RunDialog(dialog, chosen) && !chosen.isEmpty();
}

// The program's own Filter comes first and the entry for every file last. Filter must hold whole
// pairs of description and patterns: with an odd part, NameFilters would read the appended
// description as patterns.
bool TListFichierMan::OpenFilesDialog(QStringList &list) {
  const QString filter = Filter.isEmpty() ? AllFiles() : Filter + QLatin1Char('|') + AllFiles();
  QStringList chosen;
  if (!OpenDialog(Tr(QT_TRANSLATE_NOOP("TListFichierMan", "Sélectionnez les fichiers à ouvrir")), true, filter, chosen))
    return false;
  list = chosen;
  return true;
}

bool TListFichierMan::PlayListDialog(QString &name) {
  QStringList chosen;
  if (!OpenDialog(Tr(QT_TRANSLATE_NOOP("TListFichierMan", "Sélectionnez la playlist à ouvrir")), false, TextFiles(),
                  chosen))
    return false;
  name = chosen.first();
  return true;
}

bool TListFichierMan::PreferredPlayListDialog(QString &name) {
  QStringList chosen;
  if (!OpenDialog(Tr(QT_TRANSLATE_NOOP("TListFichierMan", "Choisir la playlist préférée")), false, TextFiles(), chosen))
    return false;
  name = chosen.first();
  return true;
}

// Built once and kept, so the next save starts from the folder the last one reached. It is apart
// from the open dialog and does not use m_initialDir.
bool TListFichierMan::SavePlayListDialog(QString &name) {
  if (!m_saveDialog) {
    m_saveDialog = std::make_unique<QFileDialog>();
    m_saveDialog->setAcceptMode(QFileDialog::AcceptSave);
    m_saveDialog->setFileMode(QFileDialog::AnyFile);
    // The name is made to end in ".txt" when written: the question about replacing a file is
    // asked after the dialog, about that name.
    m_saveDialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite |
                             QFileDialog::HideNameFilterDetails);
    m_saveDialog->setWindowTitle(Tr(QT_TRANSLATE_NOOP("TListFichierMan", "Sauver la playlist sous...")));
    m_saveDialog->setNameFilters(NameFilters(TextFiles()));
  }
  // As the dialog itself does: "Non" comes back to the dialog.
  for (;;) {
    QStringList chosen;
    if (!RunDialog(*m_saveDialog, chosen) || chosen.isEmpty())
      return false;
    const QString written = PlayListFileName(chosen.first());
    // The tests run in this order so that the question is asked only for an existing file. On a No
    // the loop shows the same dialog again; the only ways out are a cancel or an accepted name.
    if (!QFileInfo::exists(written) || !ConfirmReplace || ConfirmReplace(written)) {
      name = written;
      return true;
    }
  }
}

bool TListFichierMan::FolderDialog(QString &folder) {
  // `folder` serves both as starting point and as result. One that does not exist, or that is a
  // file, is emptied here so that the dialog opens at its own default; it stays empty if the user
  // then cancels.
  if (!folder.isEmpty() && !QFileInfo(folder).isDir())
    folder.clear();
  QFileDialog dialog;
  dialog.setWindowTitle(Tr(QT_TRANSLATE_NOOP("TListFichierMan", "Sélectionnez un dossier")));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ShowDirsOnly);
  if (!folder.isEmpty())
    dialog.setDirectory(folder);
  QStringList chosen;
  if (!RunDialog(dialog, chosen) || chosen.isEmpty())
    return false;
  folder = chosen.first();
  return true;
}

void TListFichierMan::OpenParentFolder() {
  if (const auto entry = GetActiveFichier())
    ShowItemInFileManager(entry->Path, this);
}

// Serves as the InternalBeforeSave handler of saSaveFileNames. False means that SaveFileNames is
// off or the list box is gone, and `list` is then untouched.
bool TListFichierMan::CollectFileNames(QStringList &list) {
  if (!SaveFileNames || !m_listBox)
    return false;
  list = m_listBox->GetFileNames();
  return true;
}

void TListFichierMan::AddFileNames(const QStringList &list) {
  if (!m_listBox)
    return;
  for (const QString &name : list)
    m_listBox->AddFile(name);
}

// With `preferred` the given name is ignored and the list box's PreferredPlayList is read at that
// moment, so a preference changed since the actions were attached counts.
void TListFichierMan::SaveTo(const QString &fileName, bool preferred) {
  if (!m_listBox)
    return;
  QString error;
  const bool ok = m_listBox->SavePlayList(preferred ? m_listBox->PreferredPlayList : fileName, Titre, Slogan, &error);
  if (!ok && ShowError)
    ShowError(error);
}

// Each action gets an id that FindActions looks up with the same spelling and class. Change one
// side alone and the pointer there becomes null, and AttachActions then leaves that command
// without handlers. The French captions and hints are the translation keys, so rewording one drops
// its existing translations.
void TListFichierMan::CreateActions() {
  using QKS = QKeySequence;
  const auto set = [](TCustomAbstractAction *a, const char *caption, const char *hint, QKS key, const char *script) {
    a->SetCaption(Tr(caption));
    a->SetHint(Tr(hint));
    a->setShortcut(key);
    a->ScriptName = QString::fromLatin1(script);
    a->IncludePrefs = true;
  };
  set(NewAction<TWStringsAction>(QStringLiteral("saOpenFiles")), QT_TRANSLATE_NOOP("TListFichierMan", "Ouvrir..."),
      QT_TRANSLATE_NOOP("TListFichierMan", "Ouvrir des fichiers"), QKS(Qt::CTRL | Qt::Key_O), "OpenFiles");
  set(NewAction<TWidestringAction>(QStringLiteral("waOpenFolder")), QT_TRANSLATE_NOOP("TListFichierMan", "Dossier"),
      QT_TRANSLATE_NOOP("TListFichierMan", "Ouvrir un dossier"), QKS(Qt::CTRL | Qt::Key_F), "OpenFolder");
  set(NewAction<TWidestringAction>(QStringLiteral("waOpenPlayList")), QT_TRANSLATE_NOOP("TListFichierMan", "Playlist"),
      QT_TRANSLATE_NOOP("TListFichierMan", "Ouvrir une playlist"), QKS(Qt::CTRL | Qt::Key_U), "OpenPlayList");
  set(NewAction<TNopeAction>(QStringLiteral("naOpenPreferredFolder")),
      QT_TRANSLATE_NOOP("TListFichierMan", "Dossier Préféré"),
      QT_TRANSLATE_NOOP("TListFichierMan", "Ouvrir le dossier préféré"), QKS(Qt::Key_F7), "OpenPreferredFolder");
  set(NewAction<TNopeAction>(QStringLiteral("naOpenPreferredPlayList")),
      QT_TRANSLATE_NOOP("TListFichierMan", "Playlist préférée"),
      QT_TRANSLATE_NOOP("TListFichierMan", "Ouvrir la playlist préférée"), QKS(Qt::Key_F8), "OpenPreferredPlayList");
  set(NewAction<TNopeAction>(QStringLiteral("naPasteFiles")), QT_TRANSLATE_NOOP("TListFichierMan", "Coller"),
      QT_TRANSLATE_NOOP("TListFichierMan", "Coller des fichiers"), QKS(Qt::CTRL | Qt::Key_V), "PasteFiles");
  set(NewAction<TNopeAction>(QStringLiteral("naOpenAll")), QT_TRANSLATE_NOOP("TListFichierMan", "Tout"),
      QT_TRANSLATE_NOOP("TListFichierMan", "Ouvrir tous les fichiers"), QKS(Qt::CTRL | Qt::SHIFT | Qt::Key_F7),
      "OpenAll");
  set(NewAction<TNopeAction>(QStringLiteral("naClearAll")), QT_TRANSLATE_NOOP("TListFichierMan", "Vider"),
      QT_TRANSLATE_NOOP("TListFichierMan", "Vider la liste"), QKS(Qt::CTRL | Qt::SHIFT | Qt::Key_X), "ClearAll");
  set(NewAction<TNopeAction>(QStringLiteral("naClearSelected")), QT_TRANSLATE_NOOP("TListFichierMan", "Oter"),
      QT_TRANSLATE_NOOP("TListFichierMan", "Oter les fichiers sélectionnés, sans les détruire"),
      QKS(Qt::CTRL | Qt::Key_X), "ClearSelected");
  set(NewAction<TNopeAction>(QStringLiteral("naAbort")), QT_TRANSLATE_NOOP("TListFichierMan", "Interrompre"),
      QT_TRANSLATE_NOOP("TListFichierMan", "Interrompre les opérations en cours"), QKS(Qt::Key_Escape), "Abort");
  set(NewAction<TWidestringAction>(QStringLiteral("waSavePlayList")),
      QT_TRANSLATE_NOOP("TListFichierMan", "Enregistrer sous..."),
      QT_TRANSLATE_NOOP("TListFichierMan", "Enregistrer la liste des fichiers dans un fichier texte"),
      QKS(Qt::CTRL | Qt::SHIFT | Qt::Key_S), "SavePlayList");
  set(NewAction<TWStringsAction>(QStringLiteral("saSaveFileNames")), "SaveFileNames", "", QKS(), "SaveFileNames");
  set(NewAction<TNopeAction>(QStringLiteral("naSavePreferredPlayList")),
      QT_TRANSLATE_NOOP("TListFichierMan", "Enregistrer"),
      QT_TRANSLATE_NOOP("TListFichierMan", "Enregistrer la playlist"), QKS(Qt::CTRL | Qt::Key_S),
      "SavePreferredPlayList");
  set(NewAction<TNopeAction>(QStringLiteral("naParentFolder")), QT_TRANSLATE_NOOP("TListFichierMan", "Dossier parent"),
      QT_TRANSLATE_NOOP("TListFichierMan", "Ouvrir le dossier parent du fichier sélectionné"), QKS(Qt::Key_F9),
      "ParentFolder");
  set(NewAction<TWidestringAction>(QStringLiteral("waSetPreferredFolder")),
      QT_TRANSLATE_NOOP("TListFichierMan", "Dossier préféré"),
      QT_TRANSLATE_NOOP("TListFichierMan", "Changer le nom du dossier préféré"), QKS(Qt::CTRL | Qt::SHIFT | Qt::Key_F),
      "SetPreferredFolder");
  set(NewAction<TWidestringAction>(QStringLiteral("waSetPreferredPlayList")),
      QT_TRANSLATE_NOOP("TListFichierMan", "Playlist préférée"),
      QT_TRANSLATE_NOOP("TListFichierMan", "Changer le nom de la playlist préférée"),
      QKS(Qt::CTRL | Qt::SHIFT | Qt::Key_L), "SetPreferredPlayList");
  Found<TWStringsAction>(*this, "saOpenFiles")->ApplyWhenLoad = true;
  Found<TNopeAction>(*this, "naOpenPreferredPlayList")->ApplyWhenLoad = false;
}

// Must run after the actions exist and before AttachActions, which reads these pointers. One that
// is missing or of another class is left null rather than reported.
void TListFichierMan::FindActions() {
  saOpenFiles = Found<TWStringsAction>(*this, "saOpenFiles");
  waOpenFolder = Found<TWidestringAction>(*this, "waOpenFolder");
  waOpenPlayList = Found<TWidestringAction>(*this, "waOpenPlayList");
  naOpenPreferredFolder = Found<TNopeAction>(*this, "naOpenPreferredFolder");
  naOpenPreferredPlayList = Found<TNopeAction>(*this, "naOpenPreferredPlayList");
  naPasteFiles = Found<TNopeAction>(*this, "naPasteFiles");
  naOpenAll = Found<TNopeAction>(*this, "naOpenAll");
  naClearAll = Found<TNopeAction>(*this, "naClearAll");
  naClearSelected = Found<TNopeAction>(*this, "naClearSelected");
  naAbort = Found<TNopeAction>(*this, "naAbort");
  waSavePlayList = Found<TWidestringAction>(*this, "waSavePlayList");
  saSaveFileNames = Found<TWStringsAction>(*this, "saSaveFileNames");
  naSavePreferredPlayList = Found<TNopeAction>(*this, "naSavePreferredPlayList");
  naParentFolder = Found<TNopeAction>(*this, "naParentFolder");
  waSetPreferredFolder = Found<TWidestringAction>(*this, "waSetPreferredFolder");
  waSetPreferredPlayList = Found<TWidestringAction>(*this, "waSetPreferredPlayList");
}

// Joins each action to its work. InternalOnPrepare handlers ask the user for a value and answer
// false on a cancel; InternalOnApply handlers act on the value. The handlers capture `this` and
// read the list box when they run, so they need this object alive but not the list box. A null
// action is skipped.
void TListFichierMan::AttachActions() {
  // Each command does nothing once the list box is gone; a dialog is still shown.
  const auto box = [this] { return m_listBox.data(); };
  if (saOpenFiles) {
    saOpenFiles->InternalOnPrepare = [this](QStringList &list) { return OpenFilesDialog(list); };
    saOpenFiles->InternalOnApply = [box](const QStringList &list) {
      if (box() && !list.isEmpty())
        box()->OpenFiles(list);
    };
  }
  if (waOpenFolder) {
    waOpenFolder->InternalOnPrepare = [this](QString &v) { return FolderDialog(v); };
    waOpenFolder->InternalOnApply = [box](const QString &v) {
      if (box())
        box()->OpenFolder(v);
    };
  }
  if (waOpenPlayList) {
    waOpenPlayList->InternalOnPrepare = [this](QString &v) { return PlayListDialog(v); };
    waOpenPlayList->InternalOnApply = [box](const QString &v) {
      if (box())
        box()->OpenPlayList(v);
    };
  }
  // Wires a command without a value to a list box method that takes no argument. The method
  // pointer and `box` are copied into the handler, since both locals are gone by the time it runs.
  const auto nope = [box](TNopeAction *a, void (TFichierListbox::*method)()) {
    if (a)
      a->InternalOnApply = [box, method] {
        if (TFichierListbox *b = box())
          (b->*method)();
      };
  };
  // OpenFolder needs an argument, so `nope` cannot serve here. PreferredFolder is read when the
  // command runs, not when it is attached.
  if (naOpenPreferredFolder)
    naOpenPreferredFolder->InternalOnApply = [box] {
      if (TFichierListbox *b = box())
        b->OpenFolder(b->PreferredFolder);
    };
  nope(naPasteFiles, &TFichierListbox::PasteFiles);
  nope(naOpenAll, &TFichierListbox::OpenAll);
  nope(naClearAll, &TFichierListbox::ClearAll);
  nope(naClearSelected, &TFichierListbox::RemoveSelected);
  nope(naAbort, &TFichierListbox::Abort);
  if (naOpenPreferredPlayList)
    // An empty preferred playlist opens nothing.
    naOpenPreferredPlayList->InternalOnApply = [box] {
      if (box() && !box()->PreferredPlayList.isEmpty())
        box()->OpenPlayList(box()->PreferredPlayList);
    };
  // No list box test is needed here, as SaveTo makes it. The file is written in the apply step,
  // once the prepare step has settled the name and any replacement.
  if (waSavePlayList) {
    waSavePlayList->InternalOnPrepare = [this](QString &v) { return SavePlayListDialog(v); };
    waSavePlayList->InternalOnApply = [this](const QString &v) { SaveTo(v, false); };
  }
  // The names make a round trip: InternalBeforeSave collects them from the list box, and
  // InternalOnApply adds them one by one without clearing the list first.
  if (saSaveFileNames) {
    saSaveFileNames->InternalOnApply = [this](const QStringList &list) { AddFileNames(list); };
    saSaveFileNames->InternalBeforeSave = [this](QStringList &list) { return CollectFileNames(list); };
  }
  if (naSavePreferredPlayList)
    naSavePreferredPlayList->InternalOnApply = [this] { SaveTo(QString(), true); };
  if (naParentFolder)
    naParentFolder->InternalOnApply = [this] { OpenParentFolder(); };
  if (waSetPreferredFolder) {
    waSetPreferredFolder->InternalOnPrepare = [this](QString &v) { return FolderDialog(v); };
    waSetPreferredFolder->InternalOnApply = [box](const QString &v) {
      if (box())
        box()->PreferredFolder = v;
    };
  }
  if (waSetPreferredPlayList) {
    // A playlist chosen here becomes the target of both naOpenPreferredPlayList and
    // naSavePreferredPlayList.
    waSetPreferredPlayList->InternalOnPrepare = [this](QString &v) { return PreferredPlayListDialog(v); };
    waSetPreferredPlayList->InternalOnApply = [box](const QString &v) {
      if (box())
        box()->PreferredPlayList = v;
    };
  }
}
