#pragma once
// The print page's commands on the image itself, without a window: quarter turns, save, copy and paste through the clipboard, the image editor, and the trash.
//
// Turns change only what is shown and printed: the file on disk is never touched, and a list
// image keeps its turn in its entry. Saving writes the image as shown (forced aspect and turn)
// in the format its name asks for; copying hands over the image as it was loaded. Questions,
// the save dialog and the file list are reached through callbacks, which the page connects to
// its message boxes and its list.

#include "print/shownimage.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class TPrintState;

// The user's pictures folder, else documents folder, else "/".
QString DefaultPicturesFolder();

class TImageCommands {
public:
  TImageCommands(TPrintState &state, TShownImage &shown);

  // The editor the user chose ("waEditeur"); none or a file that is not there: the desktop's
  // program for the image's type.
  QString EditorPath;

  // The save dialog, opened in `folder`: the chosen file's full name, or empty when cancelled.
  std::function<QString(const QString &folder)> AskSaveName;
  // A question answered "Oui" or "Non".
  std::function<bool(const QString &text)> Confirm;
  // A failure the user is told of (an error), and a warning.
  std::function<void(const QString &text)> Tell;
  std::function<void(const QString &text)> Warn;
  // Waits until the picture of the entry shown is there: saving and copying work on the photo
  // whose name the page shows.
  std::function<void()> WaitForShown;
  // Opens a file with the program the desktop associates with its type.
  std::function<bool(const QUrl &url)> OpenUrl;
  // The image was written to `path`: the list takes it (`replacesShown`: over the file shown).
  std::function<void(const QString &path, bool replacesShown)> Written;
  // The entry's file went to the trash: its line goes.
  std::function<void(const std::shared_ptr<TImageFichier> &entry)> Trashed;

  // A quarter turn to the left, or to the right; a list image keeps it.
  void TurnLeft() { Turn(1); }
  void TurnRight() { Turn(3); }
  // Asks for a name and writes the image shown, called `shownName`, there; answers whether the
  // file was written.
  bool Save(const QString &shownName);
  // The image shown, as read, onto the clipboard.
  void Copy(const QString &shownName);
  // A bitmap on the clipboard becomes the image, once an unsaved pasted image may go; answers
  // whether it did (the page then shows it as pasted).
  bool Paste();
  // Opens the entry shown in the editor.
  void Edit();
  // Sends the entry shown to the trash, once the user agrees.
  void Trash();

private:
  void Turn(int quarters);

  TPrintState &m_state;
  TShownImage &m_shown;
};
