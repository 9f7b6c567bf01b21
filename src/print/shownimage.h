#pragma once
// The image the print page shows: the list's entry or an unsaved pasted image, the title of its next print job, and the question about a pasted image before it goes.

#include "filelist/fichier.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// An answer to one of the print page's questions, as the user gave it.
enum class TAnswer { Yes, No, Cancel };

class TShownImage {
public:
  // The list's entry shown; none for a pasted image or an empty page.
  const std::shared_ptr<TImageFichier> &Current() const { return m_current; }
  // An unsaved pasted bitmap is shown.
  bool Pasted() const { return m_pasted; }
  // Something is shown that can be printed, saved or copied: a list image or a pasted one.
  bool Shown() const { return m_pasted || m_current != nullptr; }
  // The entry that keeps the page's per-image choices (aspect, crop, turn): none while a pasted
  // image is shown.
  TImageFichier *ChoiceKeeper() const { return m_pasted ? nullptr : m_current.get(); }

  // The entry the page now shows (none: the line activated holds no image); a pasted image
  // stays pasted until it is saved or dropped.
  void ShowEntry(std::shared_ptr<TImageFichier> entry) { m_current = std::move(entry); }
  // A pasted image replaces what was shown.
  void ShowPasted();
  // The pasted image is in a file now.
  void Saved() { m_pasted = false; }

  // The image name in the title of the last print job prepared.
  const QString &JobName() const { return m_jobName; }
  void SetJobName(const QString &name) { m_jobName = name; }

  // The photos to decode ahead around line `index` of a list of `count` lines, whose files
  // `pathAt` gives (empty for none): the next two lines the way the user goes, then the line on
  // the other side; lines that hold no picture are left out. `shown`: the line has just been
  // shown, which tells the way the user goes (from the line shown before). Without `shown`
  // (lines arriving around it), none when neither the neighbours nor `shortSide` have changed.
  std::optional<QStringList> Ahead(int index, int count, const std::function<QString(int line)> &pathAt, int shortSide,
                                   bool shown);

  // Before a pasted image goes, asks whether to save it first: true when it may go (saved, or
  // the user said "Non"), false when it stays ("Annuler", or the save cancelled or failed).
  // Without a pasted image nothing is asked.
  bool ConfirmPasted();
  // The question, with the buttons "Oui", "Non" and "Annuler".
  std::function<TAnswer(const QString &text)> AskSaveFirst;
  // Saves the pasted image; answers whether it was written.
  std::function<bool()> SaveFirst;

private:
  std::shared_ptr<TImageFichier> m_current;
  bool m_pasted = false;
  QString m_jobName;
  int m_shownIndex = -1;    // the line shown last, for the way the user goes
  bool m_forward = true;    // the user goes down the list
  QStringList m_aheadPaths; // the neighbours last given, at m_aheadShortSide
  int m_aheadShortSide = 0;
};
