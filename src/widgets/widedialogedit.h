#pragma once
// Path boxes: a read-only one-line edit showing a path, with a browse button at its right end.
// TWideDirectoryEdit chooses a folder, TWideFileEdit a file; both tell the program of a choice
// through OnAfterDialog and of a cancelled dialog through OnAbortDialog. Setting the path from
// the program only shows it, without any event.

#include "widgets/namefilters.h"

#include <QFileDialog>
#include <QFrame>

#include <functional>

class QLineEdit;
class QToolButton;

class TWideDialogEdit : public QFrame {
  Q_OBJECT

public:
  using TWideExecOpenDialogEvent = std::function<void(QObject *Sender, const QString &FileName)>;
  // Runs a prepared dialog and answers whether the user chose something. Tests put their own in
  // place of the modal run.
  using TDialogRunner = std::function<bool(QFileDialog &dialog)>;

  explicit TWideDialogEdit(QWidget *parent = nullptr);

  QToolButton *TntSpeedButton; // the browse button
  QLineEdit *TntEdit;          // the path, read-only

  QString DialogTitle() const { return m_dialogTitle; }
  void SetDialogTitle(const QString &title) { m_dialogTitle = title; }
  QString ButtonHint() const;
  void SetButtonHint(const QString &hint);
  int ButtonWidth() const { return m_buttonWidth; }
  // Lays the parts out again.
  void SetButtonWidth(int width);
  bool HideSelection() const { return m_hideSelection; }
  void SetHideSelection(bool hide);

  void SetOnAfterDialog(TWideExecOpenDialogEvent handler) { m_onAfterDialog = std::move(handler); }
  void SetOnAbortDialog(TWideExecOpenDialogEvent handler) { m_onAbortDialog = std::move(handler); }
  void SetDialogRunner(TDialogRunner runner) { m_runDialog = std::move(runner); }

  // Opens the browse dialog, as a click on the button does.
  virtual void Browse() = 0;

protected:
  void resizeEvent(QResizeEvent *event) override;
  bool RunDialog(QFileDialog &dialog);
  void AfterDialog(const QString &path);
  void AbortDialog(const QString &path);

private:
  void LayoutParts();

  QString m_dialogTitle;
  int m_buttonWidth = 21;
  bool m_hideSelection = true;
  TWideExecOpenDialogEvent m_onAfterDialog;
  TWideExecOpenDialogEvent m_onAbortDialog;
  TDialogRunner m_runDialog;
};

// A folder box: the folder-browse dialog, and the chosen folder always ends with "/".
class TWideDirectoryEdit : public TWideDialogEdit {
  Q_OBJECT

public:
  explicit TWideDirectoryEdit(QWidget *parent = nullptr);

  QString Folder() const { return m_folder; }
  // Stores the folder and shows it; no event.
  void SetFolder(const QString &folder);
  bool CanCreateNew() const { return m_canCreateNew; }
  void SetCanCreateNew(bool can) { m_canCreateNew = can; }
  // Where the dialog starts when no folder is set, offered in its side bar; empty for none.
  QString Root() const { return m_root; }
  void SetRoot(const QString &root) { m_root = root; }

  void Browse() override;

private:
  QString m_folder;
  QString m_root;
  bool m_canCreateNew = false;
};

// A file box: the open-file dialog, which it keeps, so the dialog remembers the last file chosen.
class TWideFileEdit : public TWideDialogEdit {
  Q_OBJECT

public:
  // The open dialog's options; those without a meaning on this platform are kept and ignored.
  enum TOpenOption {
    ofReadOnly = 0x1,
    ofHideReadOnly = 0x2,
    ofPathMustExist = 0x4,
    ofFileMustExist = 0x8,
    ofNoDereferenceLinks = 0x10,
    ofEnableSizing = 0x20,
    ofForceShowHidden = 0x40,
  };
  Q_DECLARE_FLAGS(TOpenOptions, TOpenOption)

  explicit TWideFileEdit(QWidget *parent = nullptr);

  QString FileName() const { return m_fileName; }
  // Stores the file name and shows it; no event.
  void SetFileName(const QString &fileName);
  QString DefaultExt() const { return m_defaultExt; }
  void SetDefaultExt(const QString &ext) { m_defaultExt = ext; }
  // Pairs "description|patterns", the patterns separated by ";": "Images|*.jpg;*.png|Tous|*.*".
  QString Filter() const { return m_filter; }
  void SetFilter(const QString &filter) { m_filter = filter; }
  QString InitialDir() const { return m_initialDir; }
  void SetInitialDir(const QString &dir) { m_initialDir = dir; }
  // 1 for the first filter.
  int FilterIndex() const { return m_filterIndex; }
  void SetFilterIndex(int index) { m_filterIndex = index; }
  TOpenOptions DialogOptions() const { return m_options; }
  void SetDialogOptions(TOpenOptions options) { m_options = options; }

  void Browse() override;

private:
  QFileDialog *TnTopenDialog = nullptr; // made when first opened, then kept
  QString m_fileName;
  QString m_defaultExt;
  QString m_filter;
  QString m_initialDir;
  int m_filterIndex = 1;
  TOpenOptions m_options = TOpenOptions(ofHideReadOnly) | ofEnableSizing;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TWideFileEdit::TOpenOptions)
