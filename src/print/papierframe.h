#pragma once
// The paper-format editor: a page shown over the print page, on which the user adds, deletes and
// reorders paper formats before applying the edited list to the print page or cancelling. The
// editor works on a copy of the print page's list; both lists share the formats themselves.
// While the editor is open the main window is 400 pixels wide.

#include "print/papier.h"

#include <QWidget>

#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TImprimeFrame;
class TrDragController;

class TPapierFrame : public QWidget {
  Q_OBJECT
public:
  // `mainWindow` is the window whose width the editor sets while it is open.
  TPapierFrame(QWidget *mainWindow, QWidget *parent = nullptr);

  // Opens the editor on the print page's paper list.
  void ShowFor(TImprimeFrame *page);
  bool Editing() const { return m_page != nullptr; }

  void AjouterBtnClick();
  void ListBox1Click();
  void ListBox1KeyDown(int key);
  // Puts the edited list in the print page's list, with the editor's selection, and closes.
  // With no selection the active format stays active while it is listed (else the first).
  void AppliquerBtnClick();
  // Closes, leaving the print page's list as it was.
  void AnnulerBtnClick();

  // The formats of the editor's list, in its order.
  std::vector<TPapierRef> Papiers() const;
  // The locale whose decimal separator the sides are read and shown with; the user's.
  QLocale Locale;

  static QString Label2Text();

  QFrame *Bevel1;
  QLineEdit *titreEdit;
  QLabel *Label1;
  QLineEdit *LargeurEdit;
  QLineEdit *HauteurEdit;
  QPushButton *AjouterBtn;
  QListWidget *ListBox1;
  QPushButton *AnnulerBtn;
  QPushButton *AppliquerBtn;
  QLabel *Label2;
  TrDragController *rDragController1;

protected:
  bool event(QEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void addEntry(const TPapierRef &papier);
  void closeEditor();
  void refuse(const QString &text);

  QWidget *m_mainWindow;
  TImprimeFrame *m_page = nullptr;
  int m_mainWidth = 0;
};
