#pragma once
// The print page in a window of its own with a stand-in preview, set up as the main window sets
// it up, the paper list filled. Its questions are recorded and answered from `answers` in turn,
// then with `answer`.

#include "imprimeframeseam.h"
#include "print/imprimeframe.h"
#include "print/printstate.h"

#include <QMessageBox>
#include <QTest>
#include <QWidget>

#include <vector>

struct PrintPage {
  TPrintState state{96.0};
  QWidget window;
  QWidget apercu;
  TImprimeFrame page{state, &window, &window};
  // The page's own way of asking, Qt's message box, for the tests that look at the box itself.
  const TImprimeFrame::MessageBoxFunction messageBox = page.ShowMessage;
  std::vector<QString> questions;
  std::vector<QMessageBox::StandardButton> answers;
  QMessageBox::StandardButton answer = QMessageBox::Cancel;

  explicit PrintPage(const std::vector<TPapierRef> &papiers = BuiltInPapiers()) {
    window.setFixedSize(410, 640);
    page.SetApercu(&apercu);
    page.ShowMessage = [this](QWidget *, QMessageBox::Icon, const QString &text, QMessageBox::StandardButtons) {
      questions.push_back(text);
      if (answers.empty())
        return answer;
      const QMessageBox::StandardButton a = answers.front();
      answers.erase(answers.begin());
      return a;
    };
    page.InitPage();
    ImprimeFrameTestSeam::ShowPrinters(page); // the printer box once CUPS has answered
    page.SetPapiers(papiers);
  }

  // Waits until the photo shown has its picture. The preview, shown with it, takes the keys
  // (a window shown is made active on the test platform): the page's window is made active
  // again, as the user clicks it, for the keys that follow.
  void WaitForPhoto() {
    ImprimeFrameTestSeam::WaitForShown(page);
    if (window.isVisible() && !window.isActiveWindow()) {
      window.activateWindow();
      if (!QTest::qWaitForWindowActive(&window))
        qWarning("the page's window did not become active again");
    }
  }
};
