// The print page's commands, its tool bar and its context menu.
#include "print/imprimeframe.h"

#include "actions/commandlist.h"
#include "actions/scriptaction.h"
#include "core/imageext.h"
#include "print/pictures.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

namespace {

struct CommandRow {
  const char *name;
  const char *category;
  const char *caption;
  QList<QKeySequence> shortcuts;
  const char *hint;
};

QString text(const char *utf8) { return QString::fromUtf8(utf8); }

// A button showing a command keeps a hint of its own: the command writes its own hint over
// the button's each time it changes (enabled, shortcuts), so the button's is put back after.
void KeepOwnHint(QToolButton *button, QString hint) {
  hint.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  button->setToolTip(hint);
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
       "Enregistrer l'image sous...",
       {QKS(Qt::CTRL | Qt::Key_S)},
       "Enregistrer l'image courante"},
      {"aiEditer",
       "Image",
       "Editer dans l'éditeur d'images favori",
       {QKS(Qt::Key_F5)},
       "Ouvrir l'image dans un éditeur d'images\r\nà définir dans les Préférences."},
      {"aiSupprimerFichier", "Image", "Supprimer le fichier", {QKS(Qt::SHIFT | Qt::Key_Delete)}, ""},
      {"aiFormatsPapier",
       "Global",
       "Formats de papier...",
       {QKS(Qt::ALT | Qt::Key_P)},
       "Ouvrir la page qui permet de gérer\r\nles formats de papier"},
      {"aiAide", "Global", "Préférences et A propos...", {QKS(Qt::Key_F1)}, ""},
      {"aiQuitter", "Global", "Quitter", {QKS(Qt::ALT | Qt::Key_F4), QKS(Qt::CTRL | Qt::Key_Q)}, ""},
      {"aiPleinePage", "Apercu", "Pleine page", {QKS(Qt::Key_F11)}, ""},
      {"aiBasculerVisible", "Apercu", "Afficher l'Aperçu (bascule) ", {QKS(Qt::Key_Space)}, ""},
      {"aiOptimiserAffichage", "Apercu", "Optimiser l'affichage", {QKS(Qt::Key_F12)}, ""},
      {"aiCentrer", "Apercu", "Centrer", {QKS(Qt::Key_F9)}, ""},
      {"aiZoomOut", "Apercu", "Zoom arrière", {}, ""},
      {"aiZoomIn", "Apercu", "Zoom avant", {}, ""},
      {"aiRotationGauche", "Image", "Rotation Gauche", {QKS(Qt::CTRL | Qt::Key_L)}, ""},
      {"aiRotationDroite", "Image", "Rotation Droite", {QKS(Qt::CTRL | Qt::Key_R)}, ""},
      {"aiImprimer", "Image", "Imprimer...", {QKS(Qt::Key_F8), QKS(Qt::CTRL | Qt::Key_P)}, ""},
      {"aiChangerFormat", "Image", "Changer l'aspect", {QKS(Qt::Key_F3)}, ""},
      {"aiChangerCadre", "Image", "Rogner (bascule)", {QKS(Qt::Key_F2)}, ""},
      {"aiChangerorientation", "Image", "Orientation (bascule)", {QKS(Qt::Key_F4)}, ""},
      {"aiImprimerTous", "Liste", "Imprimer tout...", {QKS(Qt::CTRL | Qt::Key_F8)}, ""},
      {"aiCopierImage",
       "Image",
       "Copier l'image dans le presse-papier",
       {QKS(Qt::CTRL | Qt::Key_C)},
       "Copier l'image courante dans le presse-papiers"},
  };
  alImprime = new TCommandList(this);
  for (const CommandRow &row : page)
    alImprime->Add(text(row.name), text(row.category), text(row.caption), row.shortcuts, text(row.hint));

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
  lfman->naClearAll->SetHint(QStringLiteral("Vider la Liste"));
  lfman->waSetPreferredFolder->SetCaption(QStringLiteral("Dossier Préféré"));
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
  const QString keep = QStringLiteral("\r\nLe fichier de l'image est inchangé ");
  KeepOwnHint(sbRotateLeft, QStringLiteral("Rotation de l'affichage de 90° vers la gauche.") + keep);
  KeepOwnHint(sbRotateRight, QStringLiteral("Rotation de l'affichage de 90° vers la droite.") + keep);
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
    KeepOwnHint(b, QStringLiteral("Ouvrir l'image dans un éditeur d'images\r\nà définir dans les Préférences"));

  PopImprime = new QMenu(this);
  struct Item {
    const char *command; // none: a separator, or the Delete line
    const char *caption; // none: the command's own
  };
  const Item items[] = {
      {"naOpenPreferredFolder", nullptr},
      {"saOpenFiles", nullptr},
      {"naPasteFiles", nullptr},
      {"naOpenAll", "Ouvrir tout"},
      {"waOpenPlayList", "Ouvrir une liste "},
      {"waSavePlayList", "Enregistrer la liste..."},
      {"naClearAll", nullptr},
      {nullptr, nullptr},
      {"aiImprimer", "Imprimer..."},
      {"aiEditer", "Editer dans l'éditeur d'images favori"},
      {"aiCopierImage", "Copier l'image dans le presse-papier"},
      {"aiEnregistrerFichier", "Enregistrer l'image sous..."},
      {"naParentFolder", nullptr},
      {nullptr, "Retirer l'image de la liste"},
      {"aiSupprimerFichier", "Supprimer le fichier"},
      {nullptr, nullptr},
      {"aiRotationGauche", "Rotation Gauche"},
      {"aiRotationDroite", "Rotation Droite"},
      {"aiChangerCadre", "Rogner (bascule)"},
      {"aiChangerFormat", "Changer l'aspect"},
      {"aiChangerorientation", "Orientation (bascule)"},
      {nullptr, nullptr},
      {"aiBasculerVisible", "Afficher l'Aperçu (bascule) "},
      {"caBasculerListe", nullptr},
      {"aiAide", "Préférences et A propos..."},
      {"aiQuitter", "Quitter"},
  };
  for (const Item &item : items) {
    if (!item.command && !item.caption) {
      PopImprime->addSeparator();
      continue;
    }
    // Menu items are proxies of their commands so a caption of the menu's own does not
    // rename the command elsewhere.
    QAction *command = item.command ? Command(QString::fromLatin1(item.command)) : nullptr;
    auto *entry = PopImprime->addAction(item.caption ? text(item.caption) : command->text());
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
