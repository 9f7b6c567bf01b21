#pragma once
// The about and preferences page, shown over the print page by F1. Its left half is a notebook:
// the user's preferences (two folders, the image editor, the screen correction coefficient and
// where preferences are saved) and the list of keyboard shortcuts; its right half tells about
// the program, with links to the maker's web site and e-mail. The page keeps no settings of its
// own: the main window shows the settings in its boxes and hands the user's changes on.

#include "app/correctiontext.h"

#include <QLocale>
#include <QWidget>

#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

class TPrintState;
class TRadioGroup;
class TShadowLabel;
class TUrlLabel;
class TWideDirectoryEdit;
class TWideFileEdit;

class TAproposFrame : public QWidget {
  Q_OBJECT

public:
  // `mainWindow` is the window whose size the page takes while it is shown.
  TAproposFrame(TPrintState &state, QWidget *mainWindow, QWidget *parent = nullptr);

  static constexpr int kWidth = 759;
  static constexpr int kHeight = 534;
  // The maker's web site and e-mail address, which the two links open.
  static QString MakerSite();
  static QString MakerMail();
  // The about text, three paragraphs.
  static QString AboutText();
  // The shortcut list's rows, each "function=keys"; "-=" separates groups.
  static QStringList ShortcutRows();

  // Fills the page, gives the window the page's size and shows the page over the others.
  void ShowAbout();
  // Hides the page and gives the window back the size it had before.
  void CloseAbout();
  // Reads the correction box into the print state's Correction.
  void edCorrectionExit();

  // Raised when the keyboard focus leaves the correction box.
  void SetOnCorrectionExit(std::function<void()> handler) { m_onCorrectionExit = std::move(handler); }
  // The page was shown (true) or closed (false): the window sizes itself for it meanwhile.
  std::function<void(bool shown)> onShownChange;

  // Controls, named as the page's form names them.
  QTabWidget *PageControl1;
  QWidget *TabPreferences;
  QWidget *TabRaccourcis;
  TRadioGroup *rgPrefs;
  QGroupBox *GroupBox2;
  QLabel *Label4;
  TWideDirectoryEdit *weDossierOuvrir;
  QLabel *Label5;
  TWideDirectoryEdit *weDossierPreferre;
  QLabel *Label1;
  TWideFileEdit *feEDiteur;
  QLabel *edCorrectionLabel;
  QLineEdit *edCorrection;
  QTableWidget *ValueListEditor1;
  QLabel *Image2;
  TShadowLabel *RxLabel1;
  QPlainTextEdit *Memo1;
  QLabel *Image1;
  TUrlLabel *UrlLabel1;
  TUrlLabel *UrlLabel2;
  QPushButton *FermerBtn;

protected:
  bool event(QEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void createPreferencesTab();
  void createShortcutsTab();
  void createAboutPanel();

  TPrintState &m_state;
  QWidget *m_mainWindow;
  QSize m_windowSize; // the window's size when the page was shown
  std::function<void()> m_onCorrectionExit;
};
