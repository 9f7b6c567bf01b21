#include "print/imagecommands.h"

#include "core/localfile.h"
#include "core/process.h"
#include "core/trash.h"
#include "imaging/imagewriter.h"
#include "print/printstate.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QStandardPaths>

namespace {

QString existingFolder(QStandardPaths::StandardLocation location) {
  const QString folder = QStandardPaths::writableLocation(location);
  return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

} // namespace

QString DefaultPicturesFolder() {
  // The user's pictures folder as the desktop records it (XDG user dirs), then the documents
  // folder. Qt answers a folder under the home even when none is recorded: one that does not
  // exist counts as not recorded.
  QString folder = existingFolder(QStandardPaths::PicturesLocation);
  if (folder.isEmpty())
    folder = existingFolder(QStandardPaths::DocumentsLocation);
  return folder.isEmpty() ? QStringLiteral("/") : folder;
}

TImageCommands::TImageCommands(TPrintState &state, TShownImage &shown)
    : OpenUrl([](const QUrl &url) { return QDesktopServices::openUrl(url); }), m_state(state), m_shown(shown) {}

void TImageCommands::Turn(int quarters) {
  m_state.Rotation = (m_state.Rotation + quarters) % 4;
  m_state.Rebuild();
  if (TImageFichier *entry = m_shown.ChoiceKeeper())
    entry->ImageRotation = m_state.Rotation;
}

bool TImageCommands::Save(const QString &shownName) {
  if (m_state.Output.isNull())
    return false;
  const std::shared_ptr<TImageFichier> &current = m_shown.Current();
  // The dialog opens in the image's folder, else in the pictures folder or the home folder: the
  // first that exists (a folder that does not would be taken for a file name).
  QString folder;
  for (const QString &candidate :
       {current ? current->Folder() : QString(), QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
        QDir::homePath()})
    if (folder.isEmpty() && !candidate.isEmpty() && QFileInfo(candidate).isDir())
      folder = candidate;
  const QString name = AskSaveName ? AskSaveName(folder) : QString();
  if (name.isEmpty())
    return false;
  // An enlarged screen copy, or the photo without its turn, is never written in the photo's place.
  if (WaitForShown)
    WaitForShown();
  if (const QString problem = m_state.FullResolutionProblem(shownName, TFullPictureUse::Save); !problem.isEmpty()) {
    if (Tell)
      Tell(problem);
    return false;
  }
  const QString problem = WriteImageFile(name, m_state.Output, m_state.SourceExif);
  if (!problem.isEmpty()) {
    if (Tell)
      Tell(problem);
    return false;
  }
  // Cleared before the line is added: the first line of an empty list is shown at once, and
  // the saved image must not ask to be saved again.
  m_shown.Saved();
  const bool replacesShown = m_shown.Current() && m_shown.Current()->Path == name;
  if (Written)
    Written(name, replacesShown);
  return true;
}

void TImageCommands::Copy(const QString &shownName) {
  if (WaitForShown)
    WaitForShown();
  if (m_state.Source.isNull())
    return;
  if (const QString problem = m_state.FullResolutionProblem(shownName, TFullPictureUse::Copy); !problem.isEmpty()) {
    if (Tell)
      Tell(problem);
    return;
  }
  QGuiApplication::clipboard()->setImage(m_state.Source);
}

bool TImageCommands::Paste() {
  const QMimeData *data = QGuiApplication::clipboard()->mimeData();
  if (!data || !data->hasImage())
    return false;
  if (!m_shown.ConfirmPasted())
    return false;
  // Asked for again after the question: while it was open (and the save dialog, on Yes) the
  // clipboard may have changed, and with it the data it answered before.
  const QMimeData *now = QGuiApplication::clipboard()->mimeData();
  const QImage image = now ? qvariant_cast<QImage>(now->imageData()) : QImage();
  if (image.isNull())
    return false;
  m_state.Source = To24BitRgb(image);
  m_state.SourceDepth = 24;
  return true;
}

void TImageCommands::Edit() {
  if (!m_shown.Current())
    return;
  const QString image = m_shown.Current()->Path;
  // The editor gets the path as one argument of its own, with the name's own bytes, whatever
  // characters it holds; no shell reads it. Failures are silent, as with any program started
  // from a desktop.
  if (!EditorPath.isEmpty() && QFileInfo(EditorPath).isFile())
    StartDetachedProgram(EditorPath, {image});
  else if (OpenUrl)
    OpenUrl(LocalFileUrl(image));
}

void TImageCommands::Trash() {
  if (!m_shown.Current())
    return;
  const std::shared_ptr<TImageFichier> entry = m_shown.Current();
  //: %1 the file's name
  if (!Confirm || !Confirm(QCoreApplication::translate("TImageCommands",
                                                       "Voulez-vous vraiment envoyer le fichier %1 à la corbeille ?")
                               .arg(entry->Name())))
    return;
  QString reason;
  if (!MoveToTrash(entry->Path, &reason)) {
    // The file is still there (or never was): its line stays, and the user knows why.
    if (Warn)
      //: %1 the file's name, %2 why it could not go
      Warn(QCoreApplication::translate(
               "TImageCommands", "Le fichier %1 n'a pas pu être envoyé à la corbeille ; il reste dans la liste.\n%2")
               .arg(entry->Name(), reason));
    return;
  }
  if (Trashed)
    Trashed(entry);
}
