#include "app/startup.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void SetUpApplication(QTranslator &translator)
{
  QApplication::setApplicationName(QStringLiteral("Tolvane"));
  QApplication::setApplicationDisplayName(QStringLiteral("Tolvane"));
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
