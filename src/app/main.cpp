// Tolvane: prints photographs, one per sheet of photo paper.
#include "app/mainwindow.h"
#include "print/printstate.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTranslator>

int main(int argc, char *argv[])
{
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tolvane"));
  QApplication::setApplicationDisplayName(QStringLiteral("Tolvane"));
  QApplication::setOrganizationName(QStringLiteral("Orvanel"));

  // The standard dialogs and buttons speak French, like the program's own questions.
  QTranslator qtFrench;
  if (qtFrench.load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtFrench);

  QFont font(QStringLiteral("Arial"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(12);
  QApplication::setFont(font);

  const QScreen *screen = QGuiApplication::primaryScreen();
  TPrintState state(screen ? screen->logicalDotsPerInchX() : 96.0);

  TForm1 form(state);
  form.FormCreate();
  form.show();
  return QApplication::exec();
}
