#include "print/shownimage.h"

#include "core/product.h"

void TShownImage::ShowPasted() {
  m_pasted = true;
  m_current.reset();
}

bool TShownImage::ConfirmPasted() {
  if (!m_pasted)
    return true;
  const TAnswer answer =
      AskSaveFirst ? AskSaveFirst(QStringLiteral("Voulez-vous enregistrer d'abord l'image collée?\r\n"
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
