#pragma once
// The one way tests reach the print page's own steps: a test that checks one list event or one
// showing alone, or stands in for CUPS' answer. What the page shows is read through Shown(), its
// controls are found by their names and its settings by theirs (pagecontrols.h: an option is
// applied as loading applies it, through its setting), its commands through Command, and an
// image is pasted through the clipboard (PasteImage), as the program and the user reach them.

#include "print/imprimeframe.h"

#include <optional>

struct ImprimeFrameTestSeam {
  // Shows the entry, as activating its line does, and waits until its picture is there, as
  // printing, saving and copying wait.
  static void ShowEntry(TImprimeFrame &page, const std::shared_ptr<TImageFichier> &entry) {
    page.m_shown.ShowEntry(entry);
    page.ShowEntry(entry);
    page.WaitForShown();
  }
  static void ShowItem(TImprimeFrame &page, int index, std::optional<TSourcePicture> picture = std::nullopt) {
    page.ShowItem(index, std::move(picture));
    page.WaitForShown();
  }
  static void WaitForShown(TImprimeFrame &page) { page.WaitForShown(); }
  static void listbox1ActiveChange(TImprimeFrame &page, const std::shared_ptr<TAbstractListFichier> &actif) {
    page.listbox1ActiveChange(actif);
    page.WaitForShown();
  }
  static void listbox1CountsChange(TImprimeFrame &page, int iselcount, int icount) {
    page.listbox1CountsChange(iselcount, icount);
  }

  // The printer: the box filled as once CUPS has answered, and the print jobs.
  static void ShowPrinters(TImprimeFrame &page) { page.ShowPrinters(); }
  static TPrintJobs &PrintJobs(TImprimeFrame &page) { return page.PrintJobs(); }
};
