#include "app/startup.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void SetUpApplication(QTranslator &translator)
{
  // No display name: Qt would add it to every window's title as the window manager shows it.
  // The message boxes take the application's name as their title.
  QApplication::setApplicationName(QStringLiteral("Tolvane"));
  QApplication::setOrganizationName(QStringLiteral("Orvanel"));

  // The standard dialogs and buttons speak French, like the program's own questions.
  if (translator.load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&translator);

  QFont font(QStringLiteral("Arial"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(12);
  QApplication::setFont(font);
}
