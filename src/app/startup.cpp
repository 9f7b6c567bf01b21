#include "app/startup.h"

#include "core/product.h"
#include "widgets/accessiblecontrols.h"

#include <QApplication>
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

  // The standard dialogs and buttons speak French, like the program's own questions.
  if (translator.load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&translator);

  QFont font(QStringLiteral("Arial"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(12);
  QApplication::setFont(font);

  // Screen readers read a name for every control, and the keyboard reaches each one.
  PrepareWindowsForKeyboardAndReaders(qApp);
}
