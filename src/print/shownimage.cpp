#include "print/shownimage.h"

#include "core/product.h"
#include "imaging/imagefile.h"

#include <QCoreApplication>

void TShownImage::ShowPasted() {
  m_pasted = true;
  m_current.reset();
}

bool TShownImage::ConfirmPasted() {
  if (!m_pasted)
    return true;
  const TAnswer answer =
      //: %1 the program's name
      AskSaveFirst
          ? AskSaveFirst(QCoreApplication::translate("TShownImage",
                                                     "Voulez-vous enregistrer d'abord l'image collée?\r\n"
                                                     "Si vous ne le faites pas, elle sera effacée de la mémoire de %1.")
                             .arg(productName()))
          : TAnswer::Cancel;
  if (answer == TAnswer::No) {
    m_pasted = false;
    return true;
  }
  // "Oui" goes ahead only once the image is in a file: a save cancelled or failed changes
  // nothing, the pasted image stays. A written one is no longer "pasted".
  return answer == TAnswer::Yes && SaveFirst && SaveFirst();
}

std::optional<QStringList> TShownImage::Ahead(int index, int count, const std::function<QString(int line)> &pathAt,
                                              int shortSide, bool shown) {
  if (shown) {
    if (m_shownIndex >= 0 && index != m_shownIndex)
      m_forward = index > m_shownIndex;
    m_shownIndex = index;
  }
  const int step = m_forward ? 1 : -1;
  QStringList paths;
  for (const int i : {index + step, index + 2 * step, index - step})
    if (i >= 0 && i < count)
      if (const QString path = pathAt(i); !path.isEmpty() && ImageKindFromPath(path) != ImageKind::Unknown)
        paths.append(path);
  // Each batch of lines a folder's opening adds asks again: the loader is asked only when the
  // neighbours have changed.
  if (!shown && paths == m_aheadPaths && shortSide == m_aheadShortSide)
    return std::nullopt;
  m_aheadPaths = paths;
  m_aheadShortSide = shortSide;
  return paths;
}
