// The print page's commands on the image itself: quarter turns, save, copy and paste through the
// clipboard, opening in the image editor, and sending the file to the trash.
//
// Turns change only what is shown and printed: the file on disk is never touched, and a list
// image keeps its turn in its entry. Saving writes the image as shown (forced aspect and turn)
// in the format its name asks for; copying hands over the image as it was loaded.
#include "print/imprimeframe.h"

#include "imaging/pictureloader.h"

#include "core/localfile.h"
#include "core/process.h"
#include "core/trash.h"
#include "filelist/fichier.h"
#include "filelist/fichierlistbox.h"
#include "imaging/imagewriter.h"
#include "print/printstate.h"
#include "print/radiogroup.h"
#include "print/videframe.h"

#include <QAction>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace {

// The save dialog `sd`: bitmap type first, ".bmp" added to a name without extension. Replacing
// an existing file (the shown photo among them) is asked first, by the dialog itself, about the
// name with its extension.
QString askSaveNameWithDialog(QWidget *parent, const QString &folder) {
  QFileDialog sd(parent, QStringLiteral("Enregistrer l'image"), folder);
  sd.setAcceptMode(QFileDialog::AcceptSave);
  sd.setFileMode(QFileDialog::AnyFile);
  sd.setNameFilters({QStringLiteral("fichiers Bitmap (*.bmp)"), QStringLiteral("tous (*.*)")});
  sd.selectNameFilter(QStringLiteral("fichiers Bitmap (*.bmp)"));
  sd.setDefaultSuffix(QStringLiteral("bmp"));
  if (sd.exec() != QDialog::Accepted || sd.selectedFiles().isEmpty())
    return QString();
  return sd.selectedFiles().constFirst();
}

} // namespace

void TImprimeFrame::connectImageCommands() {
  AskSaveName = askSaveNameWithDialog;
  OpenUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
  const struct {
    const char *command;
    void (TImprimeFrame::*execute)();
  } commands[] = {
      {"aiRotationGauche", &TImprimeFrame::aiRotationGaucheExecute},
      {"aiRotationDroite", &TImprimeFrame::aiRotationDroiteExecute},
      {"aiEnregistrerFichier", &TImprimeFrame::aiEnregistrerFichierExecute},
      {"aiCopierImage", &TImprimeFrame::aiCopierImageExecute},
      {"aiEditer", &TImprimeFrame::aiEditerExecute},
      {"aiSupprimerFichier", &TImprimeFrame::aiSupprimerFichierExecute},
  };
  for (const auto &c : commands)
    connect(Command(QString::fromLatin1(c.command)), &QAction::triggered, this, c.execute);
  // The page's part of pasting, before the list's: a bitmap on the clipboard becomes the pasted
  // image. One command, one key (Ctrl+V).
  lfman->naPasteFiles->OnApply = [this] { naPasteFilesApply(); };
  // Emptying the list first asks about an unsaved pasted image; "Annuler" keeps the list.
  lfman->naClearAll->OnPrepare = [this] { return naClearAllPrepare(); };
}

void TImprimeFrame::aiRotationGaucheExecute() {
  m_state.Rotation = (m_state.Rotation + 1) % 4;
  m_state.Rebuild();
  if (!Pasted && CurrentImage)
    CurrentImage->ImageRotation = m_state.Rotation;
}

void TImprimeFrame::aiRotationDroiteExecute() {
  m_state.Rotation = (m_state.Rotation + 3) % 4;
  m_state.Rebuild();
  if (!Pasted && CurrentImage)
    CurrentImage->ImageRotation = m_state.Rotation;
}

void TImprimeFrame::aiEnregistrerFichierExecute() { SaveShownImage(); }

bool TImprimeFrame::SaveShownImage() {
  if (m_state.Output.isNull())
    return false;
  // The dialog opens in the image's folder, else in the pictures folder or the home folder: the
  // first that exists (a folder that does not would be taken for a file name).
  QString folder;
  for (const QString &candidate :
       {CurrentImage ? CurrentImage->Folder() : QString(),
        QStandardPaths::writableLocation(QStandardPaths::PicturesLocation), QDir::homePath()})
    if (folder.isEmpty() && !candidate.isEmpty() && QFileInfo(candidate).isDir())
      folder = candidate;
  const QString name = AskSaveName(this, folder);
  if (name.isEmpty())
    return false;
  // An enlarged screen copy, or the photo without its turn, is never written in the photo's place.
  WaitForShown();
  if (const QString problem = m_state.FullResolutionProblem(nomlabel->text(), TFullPictureUse::Save);
      !problem.isEmpty()) {
    Ask(this, QMessageBox::Critical, problem, QMessageBox::Ok);
    return false;
  }
  const QString problem = WriteImageFile(name, m_state.Output, m_state.SourceExif);
  if (!problem.isEmpty()) {
    Ask(this, QMessageBox::Critical, problem, QMessageBox::Ok);
    return false;
  }
  // Cleared before the line is added: the first line of an empty list is shown at once, and
  // the saved image must not ask to be saved again.
  Pasted = false;
  const bool replacesShown = CurrentImage && CurrentImage->Path == name;
  listbox1->AddFichier(TlfCLass::Of<TImageFichier>().CreateFromPath(name), true);
  // The shown file was written over (a photo turned and saved in its own place): its line now
  // holds a new entry, which becomes the shown image, read again as it is now on disk.
  if (replacesShown)
    ShowItem(listbox1->IndexOfPath(name));
  UpdateCommands();
  return true;
}

void TImprimeFrame::aiCopierImageExecute() {
  WaitForShown();
  if (m_state.Source.isNull())
    return;
  if (const QString problem = m_state.FullResolutionProblem(nomlabel->text(), TFullPictureUse::Copy);
      !problem.isEmpty()) {
    Ask(this, QMessageBox::Critical, problem, QMessageBox::Ok);
    return;
  }
  QGuiApplication::clipboard()->setImage(m_state.Source);
}

void TImprimeFrame::naPasteFilesApply() {
  const QMimeData *data = QGuiApplication::clipboard()->mimeData();
  if (!data || !data->hasImage())
    return;
  if (!ConfirmPasted())
    return;
  // Asked for again after the question: while it was open (and the save dialog, on Yes) the
  // clipboard may have changed, and with it the data it answered before.
  const QMimeData *now = QGuiApplication::clipboard()->mimeData();
  const QImage image = now ? qvariant_cast<QImage>(now->imageData()) : QImage();
  if (image.isNull())
    return;
  m_state.Source = To24BitRgb(image);
  m_state.SourceDepth = 24;
  ShowPasted();
}

void TImprimeFrame::ShowPasted() {
  ShowPage();
  m_state.Loader().Cancel(std::exchange(m_loading, 0));
  Pasted = true;
  m_state.Caption.clear();
  CurrentImage.reset();
  listbox1->setItemIndex(-1);
  listbox1->SelectAll(false);
  if (m_apercu)
    m_apercu->setWindowTitle(QStringLiteral("Aperçu d'une image collée"));
  nomlabel->setText(QStringLiteral("Image collée"));
  UpdateCommands();
  m_state.Crop = quint8(std::max(0, rgCadre->ItemIndex()));
  m_state.Rotation = 0;
  showPicture();
  taillelabel->setText(QString::number(m_state.Source.width()) + QLatin1Char('x') +
                       QString::number(m_state.Source.height()));
  VideFrame->hide();
  if (m_apercu)
    m_apercu->show();
  m_state.Rebuild();
}

bool TImprimeFrame::naClearAllPrepare() { return ConfirmPasted(); }

void TImprimeFrame::aiEditerExecute() {
  if (!CurrentImage)
    return;
  const QString image = CurrentImage->Path;
  const QString editor = m_state.EditorPath;
  // The editor gets the path as one argument of its own, with the name's own bytes, whatever
  // characters it holds; no shell reads it. Failures are silent, as with any program started
  // from a desktop.
  if (!editor.isEmpty() && QFileInfo(editor).isFile())
    StartDetachedProgram(editor, {image});
  else
    OpenUrl(LocalFileUrl(image));
}

void TImprimeFrame::aiSupprimerFichierExecute() {
  if (!CurrentImage)
    return;
  const std::shared_ptr<TImageFichier> entry = CurrentImage;
  const QMessageBox::StandardButton answer =
      Ask(this, QMessageBox::Warning,
          QStringLiteral("Voulez-vous vraiment envoyer le fichier %1 à la corbeille ?").arg(entry->Name()),
          QMessageBox::Yes | QMessageBox::No);
  if (answer != QMessageBox::Yes)
    return;
  QString reason;
  if (!SendToRecycleBin(entry->Path, &reason)) {
    // The file is still there (or never was): its line stays, and the user knows why.
    Ask(this, QMessageBox::Warning,
        QStringLiteral("Le fichier %1 n'a pas pu être envoyé à la corbeille ; il reste dans la liste.\n%2")
            .arg(entry->Name(), reason),
        QMessageBox::Ok);
    return;
  }
  listbox1->RemoveFichier(entry.get());
}

bool TImprimeFrame::SendToRecycleBin(const QString &path, QString *reason) { return MoveToTrash(path, reason); }
