// Tolvane: prints photographs, one per sheet of photo paper.
#include "app/application.h"
#include "app/mainwindow.h"
#include "app/startup.h"
#include "print/printstate.h"

#include <QScreen>
#include <QTranslator>

int main(int argc, char *argv[])
{
  TApplication app(argc, argv);
  QTranslator french;
  SetUpApplication(french);

  const QScreen *screen = QGuiApplication::primaryScreen();
  TPrintState state(screen ? screen->logicalDotsPerInchX() : 96.0);

  // TOLVANE_EXE_DIR names a folder that stands for the executable's (where the portable
  // preference file lives), so that a test can run the program away from its build folder.
  const QString exeDir = qEnvironmentVariable("TOLVANE_EXE_DIR");
  TForm1 form(state, exeDir.isEmpty() ? TPrefsPlaces::Real() : TPrefsPlaces::WithExeFolder(exeDir, {}));
  form.FormCreate();
  form.show();
  return QApplication::exec();
}
