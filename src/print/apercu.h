#pragma once
// The preview window: the page as it will be printed, the paper at its real proportions scaled
// to the screen, with the margin and the image placed on it as the print jobs place it. It is a
// window of its own that normally sits against the main window's right side; the user zooms it
// with the wheel or the keypad, fits it to the free screen space, centres it, hides it and
// shows it again. The commands that do so belong to the print page, which calls the Execute
// functions below.

#include "print/apercumath.h"
#include "print/pagepaint.h"

#include <QWidget>

class QMenu;
class TPrintState;

class TApercuForm : public QWidget {
  Q_OBJECT
public:
  // `mainWindow` is the window the preview docks against and fits itself beside; it also owns
  // the preview. The preview installs itself as the print state's rebuild hook and starts
  // hidden, out of sight to the right of the screen.
  TApercuForm(TPrintState &state, QWidget *mainWindow);
  ~TApercuForm() override;

  bool FullPage() const { return m_fullPage; }

  // Sizes the window to the page at the current zoom, shows it and paints it.
  void PreviewLayout();

  // Zoom steps of the wheel: down (towards the user) enlarges, up shrinks. They act only while
  // the window is visible, and answer whether they did (the wheel event is then handled).
  bool FormMouseWheelDown();
  bool FormMouseWheelUp();
  // A wheel report over the preview or the main window, in QWheelEvent::angleDelta units.
  bool WheelTurned(int angleDelta);

  // The context menu, given by the main window when it is first shown.
  void SetPopupMenu(QMenu *menu) { m_popup = menu; }

  // The print page's commands of the category "Apercu".
  void aiBasculerVisibleExecute();
  void aiPleinePageExecute();
  void aiOptimiserAffichageExecute();
  void aiCentrerExecute();
  void aiZoomOutExecute() { FormMouseWheelDown(); }
  void aiZoomInExecute() { FormMouseWheelUp(); }

protected:
  void paintEvent(QPaintEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;

private:
  // Docks the window against the main window's right side unless the user moved it left of it.
  void FormShow();
  // Steps 1 to 3 of the layout: the page size and the window's size, without showing it.
  void SizeToPage();
  void PaintPreview(QPainter &painter);
  // The sheet of several photos that "Imprimer" prints of the photo shown, on `page`.
  void PaintSheetPreview(QPainter &painter, const TRect &page);
  // Run by the print state after each rebuild of the image.
  void Rebuilt();
  QRect ScreenGeometry() const;

  TPrintState &m_state;
  QWidget *m_mainWindow;
  QMenu *m_popup = nullptr;
  bool m_fullPage = false;
  WheelNotches m_wheel;
  TScaledCopy m_cellCopy; // the photo scaled for a cell, kept between paints
};
