#pragma once
// The program's main window as start-up makes it, on preference places of its own: one
// temporary folder stands for the executable's folder and for the user's settings.

#include "app/mainwindow.h"
#include "imprimeframeseam.h"
#include "print/imprimeframe.h"
#include "print/printstate.h"

#include <QAction>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

struct ProgramWindow {
  TPrintState state{96.0};
  QTemporaryDir places;
  TForm1 form{state, TPrefsPlaces::WithExeFolder(places.path(), TUserSettingsLocation(places.path()))};
  TImprimeFrame *page = form.ImprimeFrame;

  // Made and shown, at `at` on the screen when given.
  explicit ProgramWindow(std::optional<QPoint> at = std::nullopt) {
    form.FormCreate();
    if (at)
      form.move(*at);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
      qWarning("the main window was not exposed");
    // The printer box as the user finds it a moment later, once CUPS has answered.
    ImprimeFrameTestSeam::ShowPrinters(*page);
  }
  QAction *command(const char *name) const { return page->Command(QString::fromLatin1(name)); }
};
