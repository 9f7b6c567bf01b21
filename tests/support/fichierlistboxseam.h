#pragma once
// The one way tests reach the list box's own steps, for a test that checks one of them alone or
// sets up a selection that would otherwise take many clicks. Everything else a test does with
// the list goes through its public side, its keys and its mouse, as the program and the user do.

#include "filelist/fichierlistbox.h"

struct FichierListboxTestSeam {
  static void SetActive(TFichierListbox &list, int index) { list.SetActive(index); }
  static void SetSelected(TFichierListbox &list, int index, bool selected) { list.setSelected(index, selected); }
  static std::shared_ptr<TSRFichier> CreateFichier(TFichierListbox &list, const QString &folder,
                                                   const TSearchRecord &found) {
    return list.CreateFichier(folder, found);
  }
};
