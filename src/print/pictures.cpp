/*
 * Maps a command's name to a desktop theme icon, paired with a standard icon of the widget style
 * for themes that lack it.
 */
#include "print/pictures.h"

#include <QApplication>
#include <QStyle>

#include <map>

QIcon CommandIcon(const QString &name) {
  struct Choice {
    const char *theme;
    QStyle::StandardPixmap fallback;
  };
  // Built on the first call and kept for later ones. The theme names are string literals, so the
  // stored pointers stay valid for the whole run.
  static const std::map<QString, Choice> choices = {
      {QStringLiteral("naOpenPreferredFolder"), {"folder-favorites", QStyle::SP_DirHomeIcon}},
      {QStringLiteral("saOpenFiles"), {"document-open", QStyle::SP_DialogOpenButton}},
      {QStringLiteral("naPasteFiles"), {"edit-paste", QStyle::SP_FileDialogContentsView}},
      {QStringLiteral("naClearAll"), {"edit-clear-all", QStyle::SP_DialogResetButton}},
      {QStringLiteral("naParentFolder"), {"go-up", QStyle::SP_FileDialogToParent}},
      {QStringLiteral("aiEditer"), {"document-edit", QStyle::SP_FileDialogDetailedView}},
      {QStringLiteral("aiEnregistrerFichier"), {"document-save-as", QStyle::SP_DialogSaveButton}},
      {QStringLiteral("aiCopierImage"), {"edit-copy", QStyle::SP_FileLinkIcon}},
      {QStringLiteral("aiFormatsPapier"), {"document-page-setup", QStyle::SP_FileDialogListView}},
      {QStringLiteral("aiAide"), {"help-about", QStyle::SP_MessageBoxInformation}},
      {QStringLiteral("aiQuitter"), {"application-exit", QStyle::SP_DialogCloseButton}},
      {QStringLiteral("aiImprimer"), {"document-print", QStyle::SP_DialogApplyButton}},
      {QStringLiteral("aiRotationGauche"), {"object-rotate-left", QStyle::SP_ArrowBack}},
      {QStringLiteral("aiRotationDroite"), {"object-rotate-right", QStyle::SP_ArrowForward}},
  };
  const auto it = choices.find(name);
  // An unknown name, or one in different letter case, gives a null icon rather than an error.
  if (it == choices.end())
    return QIcon();
  // The style's icon is fetched on each successful lookup, even when the theme has its own, so a
  // QApplication must exist before such a call.
  return QIcon::fromTheme(QString::fromLatin1(it->second.theme),
                          QApplication::style()->standardIcon(it->second.fallback));
}
