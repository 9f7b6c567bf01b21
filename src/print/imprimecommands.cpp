// The print page's commands, its tool bar and its context menu, and the commands on the image
// connected to the page.
#include "print/imprimeframe.h"

#include "actions/commandlist.h"
#include "actions/scriptaction.h"
#include "core/imageext.h"
#include "filelist/fichierlistbox.h"
#include "imaging/pictureloader.h"
#include "print/pictures.h"
#include "print/radiogroup.h"
#include "print/videframe.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace {

// One row of the command table. The strings are UTF-8 literals and pass through text(). An empty
// hint makes Add set no tooltip, and Qt then derives one from the caption.
struct CommandRow {
  const char *name;
  const char *category;
  const char *caption;
  QList<QKeySequence> shortcuts;
  const char *hint;
};

// The captions hold accented letters, which a Latin-1 conversion would garble.
QString text(const char *utf8) { return QString::fromUtf8(utf8); }

// A text of the page's tables, in the user's language (none stays none).
QString shown(const char *utf8) { return *utf8 ? TImprimeFrame::tr(utf8) : QString(); }

// A button showing a command keeps a hint of its own: the command writes its own hint over
// the button's each time it changes (enabled, shortcuts), so the button's is put back after.
void KeepOwnHint(QToolButton *button, QString hint) {
  hint.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  button->setToolTip(hint);
  // The command is read once, here, so the button must already have its default action when this
  // is called. Using the button as the connection's context ends the connection with the button.
  if (QAction *command = button->defaultAction())
    QObject::connect(command, &QAction::changed, button, [button, hint] { button->setToolTip(hint); });
}

} // namespace

void TImprimeFrame::createCommands() {
  using QKS = QKeySequence;
  // The page's plain commands, in the order of its command list. aiAide and aiQuitter get their
  // hints from InitPage, the two zoom commands their keypad keys.
  const CommandRow page[] = {
      {"aiEnregistrerFichier",
       "Image",
       QT_TR_NOOP("Enregistrer l'image sous..."),
       {QKS(Qt::CTRL | Qt::Key_S)},
       QT_TR_NOOP("Enregistrer l'image courante")},
      {"aiEditer",
       "Image",
       QT_TR_NOOP("Editer dans l'éditeur d'images favori"),
       {QKS(Qt::Key_F5)},
       QT_TR_NOOP("Ouvrir l'image dans un éditeur d'images\r\nà définir dans les Préférences.")},
      {"aiSupprimerFichier", "Image", QT_TR_NOOP("Supprimer le fichier"), {QKS(Qt::SHIFT | Qt::Key_Delete)}, ""},
      {"aiFormatsPapier",
       "Global",
       QT_TR_NOOP("Formats de papier..."),
       {QKS(Qt::ALT | Qt::Key_P)},
       QT_TR_NOOP("Ouvrir la page qui permet de gérer\r\nles formats de papier")},
      {"aiAide", "Global", QT_TR_NOOP("Préférences et A propos..."), {QKS(Qt::Key_F1)}, ""},
      {"aiQuitter", "Global", QT_TR_NOOP("Quitter"), {QKS(Qt::ALT | Qt::Key_F4), QKS(Qt::CTRL | Qt::Key_Q)}, ""},
      {"aiPleinePage", "Apercu", QT_TR_NOOP("Pleine page"), {QKS(Qt::Key_F11)}, ""},
      {"aiBasculerVisible", "Apercu", QT_TR_NOOP("Afficher l'Aperçu (bascule) "), {QKS(Qt::Key_Space)}, ""},
      {"aiOptimiserAffichage", "Apercu", QT_TR_NOOP("Optimiser l'affichage"), {QKS(Qt::Key_F12)}, ""},
      {"aiCentrer", "Apercu", QT_TR_NOOP("Centrer"), {QKS(Qt::Key_F9)}, ""},
      {"aiZoomOut", "Apercu", QT_TR_NOOP("Zoom arrière"), {}, ""},
      {"aiZoomIn", "Apercu", QT_TR_NOOP("Zoom avant"), {}, ""},
      {"aiRotationGauche", "Image", QT_TR_NOOP("Rotation Gauche"), {QKS(Qt::CTRL | Qt::Key_L)}, ""},
      {"aiRotationDroite", "Image", QT_TR_NOOP("Rotation Droite"), {QKS(Qt::CTRL | Qt::Key_R)}, ""},
      {"aiImprimer", "Image", QT_TR_NOOP("Imprimer..."), {QKS(Qt::Key_F8), QKS(Qt::CTRL | Qt::Key_P)}, ""},
      {"aiChangerFormat", "Image", QT_TR_NOOP("Changer l'aspect"), {QKS(Qt::Key_F3)}, ""},
      {"aiChangerCadre", "Image", QT_TR_NOOP("Rogner (bascule)"), {QKS(Qt::Key_F2)}, ""},
      {"aiChangerorientation", "Image", QT_TR_NOOP("Orientation (bascule)"), {QKS(Qt::Key_F4)}, ""},
      {"aiImprimerTous", "Liste", QT_TR_NOOP("Imprimer tout..."), {QKS(Qt::CTRL | Qt::Key_F8)}, ""},
      {"aiCopierImage",
       "Image",
       QT_TR_NOOP("Copier l'image dans le presse-papier"),
       {QKS(Qt::CTRL | Qt::Key_C)},
       QT_TR_NOOP("Copier l'image courante dans le presse-papiers")},
  };
  alImprime = new TCommandList(this);
  for (const CommandRow &row : page)
    alImprime->Add(text(row.name), text(row.category), shown(row.caption), row.shortcuts, shown(row.hint));

  // The list manager's commands, with the page's own keys, hints and pictures.
  lfman = new TListFichierMan(this);
  lfman->Loaded();
  lfman->SetFichierListBox(listbox1);
  lfman->Filter = imageOpenFilter();
  lfman->naOpenPreferredFolder->setShortcuts({QKS(Qt::Key_F7), QKS(Qt::CTRL | Qt::Key_N)});
  lfman->naOpenPreferredPlayList->setShortcuts({});
  lfman->naSavePreferredPlayList->setShortcuts({});
  lfman->naParentFolder->setShortcut(QKS(Qt::CTRL | Qt::Key_D));
  // The about page names Shift+Ctrl+Suppr for emptying the list: it works beside Ctrl+Shift+X.
  lfman->naClearAll->setShortcuts({QKS(Qt::CTRL | Qt::SHIFT | Qt::Key_X), QKS(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete)});
  lfman->naClearAll->SetHint(tr("Vider la Liste"));
  lfman->waSetPreferredFolder->SetCaption(tr("Dossier Préféré"));
  for (TCustomAbstractAction *a : {static_cast<TCustomAbstractAction *>(lfman->saOpenFiles),
                                   static_cast<TCustomAbstractAction *>(lfman->naOpenPreferredFolder),
                                   static_cast<TCustomAbstractAction *>(lfman->naPasteFiles),
                                   static_cast<TCustomAbstractAction *>(lfman->naClearAll),
                                   static_cast<TCustomAbstractAction *>(lfman->naParentFolder)})
    a->setIcon(CommandIcon(a->objectName()));
  for (QAction *a : lfman->Actions())
    addAction(a);

  for (QAction *a : alImprime->Actions()) {
    a->setIcon(CommandIcon(a->objectName()));
    addAction(a);
  }
  addAction(caBasculerListe);

  connect(Command(QStringLiteral("aiChangerFormat")), &QAction::triggered, this,
          &TImprimeFrame::aiChangerFormatExecute);
  connect(Command(QStringLiteral("aiChangerCadre")), &QAction::triggered, this, &TImprimeFrame::aiChangerCadreExecute);
  connect(Command(QStringLiteral("aiChangerorientation")), &QAction::triggered, this,
          &TImprimeFrame::aiChangerorientationExecute);
  connect(Command(QStringLiteral("aiQuitter")), &QAction::triggered, m_mainWindow, &QWidget::close);
  // The print button is usable exactly when its command is.
  QAction *imprimer = Command(QStringLiteral("aiImprimer"));
  connect(ImprimerBtn, &QPushButton::clicked, imprimer, &QAction::trigger);
  ImprimerBtn->setEnabled(imprimer->isEnabled());
  connect(imprimer, &QAction::changed, ImprimerBtn,
          [this, imprimer] { ImprimerBtn->setEnabled(imprimer->isEnabled()); });
  sbRotateLeft->setDefaultAction(Command(QStringLiteral("aiRotationGauche")));
  sbRotateRight->setDefaultAction(Command(QStringLiteral("aiRotationDroite")));
  KeepOwnHint(sbRotateLeft,
              tr("Rotation de l'affichage de 90° vers la gauche.\r\nLe fichier de l'image est inchangé "));
  KeepOwnHint(sbRotateRight,
              tr("Rotation de l'affichage de 90° vers la droite.\r\nLe fichier de l'image est inchangé "));
  sbRotateLeft->setIconSize(QSize(24, 24));
  sbRotateRight->setIconSize(QSize(24, 24));
}

void TImprimeFrame::createToolBarAndMenu() {
  ToolBar1 = new QToolBar(this);
  ToolBar1->setGeometry(0, 0, 689, 40);
  ToolBar1->setIconSize(QSize(24, 24));
  ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
  ToolBar1->setMovable(false);
  ToolBar1->setStyleSheet(QStringLiteral("QToolBar { border-bottom: 1px solid palette(mid); }"));
  const char *const buttons[] = {"naOpenPreferredFolder",
                                 "saOpenFiles",
                                 "naPasteFiles",
                                 "naClearAll",
                                 nullptr,
                                 "naParentFolder",
                                 "aiEditer",
                                 "aiEnregistrerFichier",
                                 "aiCopierImage",
                                 nullptr,
                                 "aiFormatsPapier",
                                 "aiAide",
                                 "aiQuitter"};
  for (const char *name : buttons) {
    if (!name) {
      ToolBar1->addSeparator();
      continue;
    }
    QAction *a = Command(QString::fromLatin1(name));
    ToolBar1->addAction(a);
    if (auto *b = qobject_cast<QToolButton *>(ToolBar1->widgetForAction(a)))
      b->setFixedSize(32, 32);
  }
  if (auto *b = qobject_cast<QToolButton *>(ToolBar1->widgetForAction(Command(QStringLiteral("aiEditer")))))
    KeepOwnHint(b, tr("Ouvrir l'image dans un éditeur d'images\r\nà définir dans les Préférences"));

  PopImprime = new QMenu(this);
  struct Item {
    const char *command; // none: a separator, or the Delete line
    const char *caption; // none: the command's own
  };
  const Item items[] = {
      {"naOpenPreferredFolder", nullptr},
      {"saOpenFiles", nullptr},
      {"naPasteFiles", nullptr},
      {"naOpenAll", QT_TR_NOOP("Ouvrir tout")},
      {"waOpenPlayList", QT_TR_NOOP("Ouvrir une liste ")},
      {"waSavePlayList", QT_TR_NOOP("Enregistrer la liste...")},
      {"naClearAll", nullptr},
      {nullptr, nullptr},
      {"aiImprimer", QT_TR_NOOP("Imprimer...")},
      {"aiEditer", QT_TR_NOOP("Editer dans l'éditeur d'images favori")},
      {"aiCopierImage", QT_TR_NOOP("Copier l'image dans le presse-papier")},
      {"aiEnregistrerFichier", QT_TR_NOOP("Enregistrer l'image sous...")},
      {"naParentFolder", nullptr},
      {nullptr, QT_TR_NOOP("Retirer l'image de la liste")},
      {"aiSupprimerFichier", QT_TR_NOOP("Supprimer le fichier")},
      {nullptr, nullptr},
      {"aiRotationGauche", QT_TR_NOOP("Rotation Gauche")},
      {"aiRotationDroite", QT_TR_NOOP("Rotation Droite")},
      {"aiChangerCadre", QT_TR_NOOP("Rogner (bascule)")},
      {"aiChangerFormat", QT_TR_NOOP("Changer l'aspect")},
      {"aiChangerorientation", QT_TR_NOOP("Orientation (bascule)")},
      {nullptr, nullptr},
      {"aiBasculerVisible", QT_TR_NOOP("Afficher l'Aperçu (bascule) ")},
      {"caBasculerListe", nullptr},
      {"aiAide", QT_TR_NOOP("Préférences et A propos...")},
      {"aiQuitter", QT_TR_NOOP("Quitter")},
  };
  for (const Item &item : items) {
    if (!item.command && !item.caption) {
      PopImprime->addSeparator();
      continue;
    }
    // Menu items are proxies of their commands so a caption of the menu's own does not
    // rename the command elsewhere.
    QAction *command = item.command ? Command(QString::fromLatin1(item.command)) : nullptr;
    auto *entry = PopImprime->addAction(item.caption ? tr(item.caption) : command->text());
    if (!command) {
      entry->setShortcut(QKeySequence(Qt::Key_Delete));
      entry->setShortcutContext(Qt::WidgetShortcut);
      continue;
    }
    entry->setIcon(command->icon());
    entry->setShortcuts(command->shortcuts());
    entry->setShortcutContext(Qt::WidgetShortcut);
    entry->setEnabled(command->isEnabled());
    entry->setCheckable(command->isCheckable());
    connect(command, &QAction::changed, entry, [entry, command] {
      entry->setEnabled(command->isEnabled());
      entry->setShortcuts(command->shortcuts());
    });
    connect(entry, &QAction::triggered, command, &QAction::trigger);
    if (command == caBasculerListe)
      m_basculerMenuItem = entry;
  }
  connect(PopImprime, &QMenu::aboutToShow, this, &TImprimeFrame::PopImprimePopup);
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &pos) { PopImprime->popup(mapToGlobal(pos)); });
}

namespace {

// The save dialog `sd`: bitmap type first, ".bmp" added to a name without extension. Replacing
// an existing file (the shown photo among them) is asked first, by the dialog itself, about the
// name with its extension.
QString askSaveNameWithDialog(QWidget *parent, const QString &folder) {
  QFileDialog sd(parent, TImprimeFrame::tr("Enregistrer l'image"), folder);
  sd.setAcceptMode(QFileDialog::AcceptSave);
  sd.setFileMode(QFileDialog::AnyFile);
  const QString bitmaps = TImprimeFrame::tr("fichiers Bitmap (*.bmp)");
  sd.setNameFilters({bitmaps, TImprimeFrame::tr("tous (*.*)")});
  sd.selectNameFilter(bitmaps);
  sd.setDefaultSuffix(QStringLiteral("bmp"));
  if (sd.exec() != QDialog::Accepted || sd.selectedFiles().isEmpty())
    return QString();
  return sd.selectedFiles().constFirst();
}

} // namespace

// The commands on the image itself (TImageCommands) and the pasted-image question (TShownImage),
// connected to the page's message boxes, save dialog and list.
void TImprimeFrame::connectImageCommands() {
  AskSaveName = askSaveNameWithDialog;
  OpenUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
  m_shown.AskSaveFirst = [this](const QString &text) {
    switch (ShowMessage(this, QMessageBox::Warning, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
      case QMessageBox::Yes: return TAnswer::Yes;
      case QMessageBox::No: return TAnswer::No;
      default: return TAnswer::Cancel;
    }
  };
  m_shown.SaveFirst = [this] { return m_commands.Save(nomlabel->text()); };
  m_commands.AskSaveName = [this](const QString &folder) { return AskSaveName(this, folder); };
  m_commands.OpenUrl = [this](const QUrl &url) { return OpenUrl(url); };
  m_commands.Confirm = [this](const QString &text) {
    return ShowMessage(this, QMessageBox::Warning, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
  };
  m_commands.Tell = [this](const QString &text) { ShowMessage(this, QMessageBox::Critical, text, QMessageBox::Ok); };
  m_commands.Warn = [this](const QString &text) { ShowMessage(this, QMessageBox::Warning, text, QMessageBox::Ok); };
  m_commands.WaitForShown = [this] { WaitForShown(); };
  m_commands.Written = [this](const QString &path, bool replacesShown) {
    listbox1->AddFichier(TlfCLass::Of<TImageFichier>().CreateFromPath(path), true);
    // The shown file was written over (a photo turned and saved in its own place): its line now
    // holds a new entry, which becomes the shown image, read again as it is now on disk.
    if (replacesShown)
      ShowItem(listbox1->IndexOfPath(path));
    UpdateCommands();
  };
  m_commands.Trashed = [this](const std::shared_ptr<TImageFichier> &entry) { listbox1->RemoveFichier(entry.get()); };

  const std::pair<const char *, std::function<void()>> commands[] = {
      {"aiRotationGauche", [this] { m_commands.TurnLeft(); }},
      {"aiRotationDroite", [this] { m_commands.TurnRight(); }},
      {"aiEnregistrerFichier", [this] { m_commands.Save(nomlabel->text()); }},
      {"aiCopierImage", [this] { m_commands.Copy(nomlabel->text()); }},
      {"aiEditer", [this] { m_commands.Edit(); }},
      {"aiSupprimerFichier", [this] { m_commands.Trash(); }},
  };
  for (const auto &[command, execute] : commands)
    connect(Command(QString::fromLatin1(command)), &QAction::triggered, this, execute);
  // The page's part of pasting, before the list's: a bitmap on the clipboard becomes the pasted
  // image. One command, one key (Ctrl+V).
  lfman->naPasteFiles->OnApply = [this] {
    if (m_commands.Paste())
      ShowPasted();
  };
  // Emptying the list first asks about an unsaved pasted image; "Annuler" keeps the list.
  lfman->naClearAll->OnPrepare = [this] { return m_shown.ConfirmPasted(); };
}

void TImprimeFrame::ShowPasted() {
  ShowPage();
  m_state.Loader().Cancel(std::exchange(m_loading, 0));
  m_shown.ShowPasted();
  m_state.Caption.clear();
  listbox1->setItemIndex(-1);
  listbox1->SelectAll(false);
  if (m_apercu)
    m_apercu->setWindowTitle(tr("Aperçu d'une image collée"));
  nomlabel->setText(tr("Image collée"));
  UpdateCommands();
  m_state.Crop = quint8(std::max(0, rgCadre->ItemIndex()));
  m_state.Rotation = 0;
  showPicture();
  taillelabel->setText(QString::number(m_state.Source.width()) + QLatin1Char('x') +
                       QString::number(m_state.Source.height()));
  VideFrame->hide();
  if (m_apercu)
    m_apercu->show();
  m_state.Rebuild();
}
