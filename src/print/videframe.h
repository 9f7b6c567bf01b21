#pragma once
// The page that covers the picture area while the file list is empty: how to fill the list,
// and an illustration.

#include <QWidget>

class QTextEdit;
class QLabel;

class TVideFrame : public QWidget {
  Q_OBJECT
public:
  explicit TVideFrame(QWidget *parent = nullptr);

  // Fills the text, moves the page to 0,40 of its parent, brings it to the front and shows it.
  void ShowVide();

  QTextEdit *Memo1;
  QLabel *Image1;

  static QString InstructionsText();
};
