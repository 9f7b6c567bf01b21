// Tolvane: prints photographs, one per sheet of photo paper.
#include "app/mainwindow.h"
#include "app/startup.h"
#include "print/printstate.h"

#include <QApplication>
#include <QScreen>
#include <QTranslator>

int main(int argc, char *argv[])
{
  QApplication app(argc, argv);
  QTranslator french;
  SetUpApplication(app, french);

  const QScreen *screen = QGuiApplication::primaryScreen();
  TPrintState state(screen ? screen->logicalDotsPerInchX() : 96.0);

  TForm1 form(state);
  form.FormCreate();
  form.show();
  return QApplication::exec();
}
