#pragma once
// TListFichierMan: the commands of a file list, as sixteen typed actions it owns: open files,
// a folder or a playlist (through file and folder dialogs), open the preferred folder or
// playlist, paste files, open every local disk, empty the list, remove the selected lines, stop
// a running walk, save the list as a playlist, choose the preferred folder and playlist, and show
// the active file in the desktop's file manager. It acts on one list box, and does nothing
// (without error) once that list box is gone.

#include "actions/actionlist.h"
#include "actions/scriptaction.h"
#include "filelist/fichierlistbox.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QFileDialog;

class TListFichierMan : public TMVActionComponent {
public:
  explicit TListFichierMan(QObject *owner = nullptr);
  ~TListFichierMan() override;

  QString Titre = QStringLiteral("Un programme de Orvanel");
  QString Slogan;
  // Description, "|", patterns (";"-separated), repeated: "Images| *.jpg; *.png".
  QString Filter;
  bool SaveFileNames = false;

  QString InitialDir() const { return m_initialDir; }
  // Ends the folder with "/"; the next open dialog starts there.
  void SetInitialDir(const QString &dir);

  TFichierListbox *FichierListBox() const { return m_listBox; }
  void SetFichierListBox(TFichierListbox *listBox);

  // The entry of the list box's current line; none without list box or current line.
  std::shared_ptr<TAbstractListFichier> GetActiveFichier() const;

  // Shows a dialog and answers whether the user confirmed it, with the chosen paths. Tests may
  // replace it; the program shows the dialog modally.
  std::function<bool(QFileDialog &dialog, QStringList &chosen)> RunDialog;
  // Asks whether the existing file `fileName` may be replaced, with Qt's own question (in the
  // user's language). Tests may replace it; the program shows a message box.
  std::function<bool(const QString &fileName)> ConfirmReplace;
  // Tells the user that a command failed. Tests may replace it; the program shows an error box.
  std::function<void(const QString &message)> ShowError;

  // The dialog handlers (true and a value when the user confirms).
  bool OpenFilesDialog(QStringList &list);
  bool PlayListDialog(QString &name);
  bool PreferredPlayListDialog(QString &name);
  bool SavePlayListDialog(QString &name);
  bool FolderDialog(QString &folder);

  void OpenParentFolder();
  bool CollectFileNames(QStringList &list);
  void AddFileNames(const QStringList &list);

  // The remembered actions, in their order of creation.
  TWStringsAction *saOpenFiles = nullptr;
  TWidestringAction *waOpenFolder = nullptr;
  TWidestringAction *waOpenPlayList = nullptr;
  TNopeAction *naOpenPreferredFolder = nullptr;
  TNopeAction *naOpenPreferredPlayList = nullptr;
  TNopeAction *naPasteFiles = nullptr;
  TNopeAction *naOpenAll = nullptr;
  TNopeAction *naClearAll = nullptr;
  TNopeAction *naClearSelected = nullptr;
  TNopeAction *naAbort = nullptr;
  TWidestringAction *waSavePlayList = nullptr;
  TWStringsAction *saSaveFileNames = nullptr;
  TNopeAction *naSavePreferredPlayList = nullptr;
  TNopeAction *naParentFolder = nullptr;
  TWidestringAction *waSetPreferredFolder = nullptr;
  TWidestringAction *waSetPreferredPlayList = nullptr;

  // The Qt name filters for a filter written "description|patterns|...".
  static QStringList NameFilters(const QString &filter);

protected:
  void CreateActions() override;
  void FindActions() override;
  void AttachActions() override;

private:
  bool OpenDialog(const QString &title, bool multiple, const QString &filter, QStringList &chosen);
  void SaveTo(const QString &fileName, bool preferred);

  QPointer<TFichierListbox> m_listBox;
  QString m_initialDir;
  bool m_restartInInitialDir = false;
  std::unique_ptr<QFileDialog> m_openDialog;
  std::unique_ptr<QFileDialog> m_saveDialog;
};
