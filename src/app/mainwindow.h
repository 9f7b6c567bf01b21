#pragma once
// The main window: the place where the pages meet. It holds the print page (and, over it, the
// paper editor and the about page), the status bar, and answers drops of files anywhere on it.

#include "prefs/prefsplaces.h"

#include <QWidget>

class QLabel;
class TApercuForm;
class TAproposFrame;
class TImprimeFrame;
class TPrintState;
class TMorvekPreferences;
class TPapierFrame;

class TForm1 : public QWidget {
  Q_OBJECT
public:
  // `places` says where the preferences are kept: TPrefsPlaces::Real() for the program.
  TForm1(TPrintState &state, TPrefsPlaces places, QWidget *parent = nullptr);

  // Sets the titles and prepares the print page; run once the window is built.
  void FormCreate();
  // Runs when the window is first shown, after the preferences are loaded.
  void FormShow();

  // The preferences component's events: mode applied, load now, save now.
  void gpChangeMode(TSavePreferences aMode);
  void gpLoadPrefs();
  void gpSavePrefs();
  void AppEventsActivate();
  // The paper editor: opened by the print page's command, applied or cancelled by its buttons.
  void aiFormatsPapierExecute();
  void PapierFrame1AppliquerBtnClick();
  void PapierFrame1AnnulerBtnClick();

  // The about page's controls and the print page's settings they show (mainwindowapropos.cpp).
  void AproposFramergPrefsClick();
  void AproposFrameweDossierOuvrirAfterDialog(QObject *Sender, const QString &FileName);
  void AproposFrameweDossierPreferrreAfterDialog(QObject *Sender, const QString &FileName);
  void AproposFramefeEDiteurAfterDialog(QObject *Sender, const QString &FileName);
  void AproposFrameedCorrectionExit();
  void ImprimeFramewaDossierOuvrirApply(const QString &v);
  void ImprimeFramewaDossierPreferrreApply(const QString &v);
  void ImprimeFramewaEditeurApply(const QString &v);
  void ImprimeFramesaCorrectionApply(float x);
  // F1: shows the about page, or closes it when it is shown.
  void ToggleAbout();

  TAproposFrame *AproposFrame;
  TImprimeFrame *ImprimeFrame;
  TPapierFrame *PapierFrame;
  TApercuForm *Apercu; // the preview window, a window of its own owned by this one
  QLabel *StatusBar1;
  TMorvekPreferences *gp;

protected:
  // The wheel anywhere over this window zooms the preview while it is shown.
  bool eventFilter(QObject *watched, QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dropEvent(QDropEvent *event) override;

private:
  void connectAproposFrame();
  // Enables the paste command exactly when the clipboard offers local files or a picture.
  void updatePasteCommand();

  TPrintState &m_state;
};
