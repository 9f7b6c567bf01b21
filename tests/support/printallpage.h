#pragma once
// The print page with photo files in its list and the cups-pdf queue chosen, for "Imprimer
// tout": the test presses the progress window's "Annuler" while the second photo is shown, and
// reads what the window said then.

#include "print/papier.h"
#include "printpage.h"

#include "filelist/fichierlistbox.h"
#include "imprimeframeseam.h"
#include "pagecontrols.h"

#include <QCheckBox>
#include <QComboBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

// A photo whose every part tells where it comes from: red grows to the right, green downwards.
inline QImage Gradient(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < width; ++x)
      line[x] = qRgb(x * 255 / (width - 1), y * 255 / (height - 1), 90);
  }
  return image;
}

struct PrintAllPage {
  QTemporaryDir dir;
  PrintPage p{{std::make_shared<const TPapier>(1000, 1500, QStringLiteral("Photo 10x15"))}};
  // What the progress window showed when "Annuler" was pressed.
  QString label;
  QString title;
  QString button;
  int windows = 0;

  // `photos` files in the list, printed on `queue` without the printer's dialog, "Oui" answered.
  PrintAllPage(const QString &queue, int photos) {
    p.answer = QMessageBox::Yes;
    Setting<TIntegerAction>(p.page, "iaPapierActif")->SetValue(0);
    for (int i = 0; i < photos; ++i) {
      const QString path = dir.filePath(QStringLiteral("photo %1.jpg").arg(i + 1));
      if (!Gradient(1200 + 40 * i, 800).save(path, "JPEG", 90) || !p.page.List().AddFile(path))
        qWarning("photo %d not listed", i + 1);
    }
    const int printer = Control<QComboBox>(p.page, "cbImprimantes")->findText(queue);
    Control<QComboBox>(p.page, "cbImprimantes")->setCurrentIndex(printer);
    emit Control<QComboBox>(p.page, "cbImprimantes")->activated(printer);
    if (Control<QCheckBox>(p.page, "cbProprietes")->isChecked())
      Control<QCheckBox>(p.page, "cbProprietes")->click();
  }

  // Runs "Imprimer tout"; `press` presses the window's "Annuler" button while the second photo
  // is shown.
  void PrintAll(const std::function<void(QPushButton *)> &press) {
    const auto preview = p.state.OnRebuilt;
    bool pressed = false;
    p.state.OnRebuilt = [&] {
      if (preview)
        preview();
      if (pressed || p.page.List().ItemIndex() != 1)
        return;
      pressed = true;
      const QList<QProgressDialog *> found = p.window.findChildren<QProgressDialog *>();
      windows = int(found.size());
      if (found.size() != 1 || !found[0]->isVisible())
        return;
      label = found[0]->labelText();
      title = found[0]->windowTitle();
      if (QPushButton *annuler = found[0]->findChild<QPushButton *>()) {
        button = annuler->text();
        press(annuler);
      }
    };
    p.page.Command(QStringLiteral("aiImprimerTous"))->trigger();
    p.state.OnRebuilt = preview;
  }
};
