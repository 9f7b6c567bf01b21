#pragma once
// The main window: the place where the pages meet. It holds the print page (and, over it, the
// paper editor and the about page), the status bar, and answers drops of files anywhere on it.

#include <QWidget>

class QLabel;
class TImprimeFrame;
class TPrintState;

class TForm1 : public QWidget {
  Q_OBJECT
public:
  explicit TForm1(TPrintState &state, QWidget *parent = nullptr);

  // Sets the titles and prepares the print page; run once the window is built.
  void FormCreate();
  // Runs when the window is first shown, after the preferences are loaded.
  void FormShow();

  void gpLoadPrefs();
  void gpSavePrefs();
  void AppEventsActivate();

  TImprimeFrame *ImprimeFrame;
  QLabel *StatusBar1;

protected:
  void showEvent(QShowEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dropEvent(QDropEvent *event) override;

private:
  TPrintState &m_state;
  bool m_shown = false;
};
