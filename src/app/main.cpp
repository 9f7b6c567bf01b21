// Tolvane: prints photographs, one per sheet of photo paper.
#include "app/application.h"
#include "app/mainwindow.h"
#include "app/startup.h"
#include "core/localfile.h"
#include "filelist/fichierlistbox.h"
#include "imaging/imagefile.h"
#include "imaging/pictureloader.h"
#include "print/cupsworker.h"
#include "print/imprimeframe.h"
#include "print/picturebox.h"
#include "print/printstate.h"

#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTimer>
#include <QTranslator>

#include <cstdio>

namespace {
// Once `picture` has been painted with a photo in it, writes "shown" on the standard output and
// ends the program (for the start-up benchmark).
class TShownWatch : public QObject {
public:
  explicit TShownWatch(TPictureBox *picture) : QObject(picture) { picture->installEventFilter(this); }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Paint && !static_cast<TPictureBox *>(watched)->Picture().isNull()) {
      watched->removeEventFilter(this);
      // After this paint and the window's flush to the screen.
      QTimer::singleShot(0, [] {
        std::fputs("shown\n", stdout);
        std::fflush(stdout);
        QCoreApplication::exit(0);
      });
    }
    return false;
  }
};

// The window's part of the program, from the print state to the end of the event loop; the
// state and the window are gone when it returns.
int RunWindow(TPictureLoader &loader, bool ahead, int argc, char *argv[]) {
  const QScreen *screen = QGuiApplication::primaryScreen();
  const double screenDpi = screen ? screen->logicalDotsPerInchX() : 96.0;
  TPrintState state(screenDpi, &loader);
  // Files named on the command line (by the menu entry or "Open with") come in as a drop. A name
  // that is not UTF-8 keeps its bytes, as names found by walking a folder do.
  QStringList arguments;
  for (int i = 1; i < argc; ++i)
    arguments.append(DecodeLocalName(argv[i]));
  const QList<QUrl> dropped = CommandLineDrop(arguments, QDir::currentPath());

  // TOLVANE_EXE_DIR names a folder that stands for the executable's (where the portable
  // preference file lives), so that a test can run the program away from its build folder.
  const QString exeDir = qEnvironmentVariable("TOLVANE_EXE_DIR");
  TForm1 form(state, exeDir.isEmpty() ? TPrefsPlaces::Real() : TPrefsPlaces::WithExeFolder(exeDir, {}));
  form.FormCreate();

  // TOLVANE_TEST_LIST_AND_QUIT lets a test see what the program listed: once the first opening
  // ends, the list's paths are written on the standard output, one a line, and the program ends
  // (without closing its window, which would ask how to keep the preferences).
  if (qEnvironmentVariableIsSet("TOLVANE_TEST_LIST_AND_QUIT")) {
    TFichierListbox *list = &form.ImprimeFrame->List();
    QObject::connect(list, &TFichierListbox::OpenEnd, list, [list] {
      // Each path as its bytes on disk, so that names that are not UTF-8 can be checked.
      QFile out;
      if (out.open(stdout, QIODevice::WriteOnly)) {
        for (const QString &path : list->GetFileNames())
          out.write(EncodeLocalName(path) + '\n');
        out.flush();
      }
      QCoreApplication::exit(0);
    });
  }

  // TOLVANE_BENCH_SHOWN lets the start-up benchmark see when the photo named on the command line
  // is first painted in the window: "shown" is written on the standard output and the program ends.
  if (qEnvironmentVariableIsSet("TOLVANE_BENCH_SHOWN"))
    new TShownWatch(form.ImprimeFrame->PictureBox());

  if (ahead)
    form.ImprimeFrame->HoldFullDecodesUntilShown();
  form.show();

  form.ImprimeFrame->FilesDropped(dropped);
  return QApplication::exec();
}

} // namespace

int main(int argc, char *argv[]) {
  // The one picture loader, made first: the photo named first on the command line is decoded for
  // the screen while Qt starts and the window is built, for a screen of the usual density (a
  // denser screen decodes it again).
  auto loader = std::make_unique<TPictureLoader>();
  bool ahead = false;
  if (argc > 1 && argv[1][0] != '\0') {
    const QList<QUrl> first = CommandLineDrop({DecodeLocalName(argv[1])}, QDir::currentPath());
    const QString path = first.isEmpty() ? QString() : LocalPathFromUrl(first.front());
    if (ImageKindFromPath(path) != ImageKind::Unknown) {
      loader->Load(path, DefaultScreenShortSide(96.0), TPictureLoader::Priority::Shown);
      ahead = true;
    }
  }

  // Every argument is the name of a file to open, "tolvane *" in any folder among them: Qt sees
  // the program's name alone, so that a file named "-platform" or "-style" is never taken for
  // one of Qt's options (the platform and the rest come from Qt's environment variables).
  int qtArgc = 1;
  char *qtArgv[] = {argv[0], nullptr};
  TApplication app(qtArgc, qtArgv);
  QTranslator french;
  SetUpApplication(french);
  const int status = RunWindow(*loader, ahead, argc, argv);
  // The loader's workers and the CUPS worker (with the jobs' last looks, posted as the window
  // went) end while the application and Qt's printer support still stand.
  loader.reset();
  TCupsWorker::Instance().Stop();
  return status;
}
