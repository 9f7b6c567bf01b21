#include "app/startup.h"

#include "core/ownfiles.h"
#include "core/product.h"
#include "core/uilanguage.h"
#include "widgets/accessiblecontrols.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void SetUpApplication(QTranslator &translator) {
  // No display name: Qt would add it to every window's title as the window manager shows it.
  // The message boxes take the application's name as their title.
  QApplication::setApplicationName(productName());
  QApplication::setOrganizationName(productMaker());
  // The menu entry installed with the program bears this name; the desktop matches windows to
  // it. The icon comes with the executable, so an uninstalled build shows it too.
  QGuiApplication::setDesktopFileName(QStringLiteral("fr.orvanel.tolvane"));
  QIcon icon;
  icon.addFile(QStringLiteral(":/icons/fr.orvanel.tolvane-48.png"), QSize(48, 48));
  icon.addFile(QStringLiteral(":/icons/fr.orvanel.tolvane-256.png"), QSize(256, 256));
  QApplication::setWindowIcon(icon);

  // The program speaks French, its texts as written, to a user whose first language is French
  // and when no language is set; English to everyone else. The standard dialogs and buttons speak
  // the same language as the program's own questions.
  const UiLanguage language = ChooseUiLanguage(QLocale::system().uiLanguages());
  const QString code = UiLanguageCode(language);
  if (translator.load(QStringLiteral("qtbase_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&translator);
  if (language != UiLanguage::French) {
    auto *own = new QTranslator(qApp);
    // The program's own translations: those of the build tree, or those installed with it.
    const QString folder = QDir::cleanPath(
        QString::fromStdString(OwnFilePath(TOLVANE_BUILT_TRANSLATIONS, TOLVANE_INSTALLED_TRANSLATIONS)));
    if (own->load(QStringLiteral("tolvane_") + code, folder))
      QApplication::installTranslator(own);
    else
      delete own;
  }

  QFont font(QStringLiteral("Arial"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(12);
  QApplication::setFont(font);

  // Screen readers read a name for every control, and the keyboard reaches each one.
  PrepareWindowsForKeyboardAndReaders(qApp);
}
