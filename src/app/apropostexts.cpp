// The about page's texts: the shortcut list, the about text and the maker's addresses.
#include "app/aproposframe.h"

#include "core/product.h"

// Supplies the page's fixed wording through static functions that keep no state. The constructor
// takes the addresses and the shortcut rows once, whereas ShowAbout asks for the about text at
// each opening. The sentences and rows go through tr(), so a translator has to be installed before
// the page is built for the table to appear in its language; the addresses are the same in every
// language.
QString TAproposFrame::MakerSite() { return QStringLiteral("https://www.orvanel.fr/tolvane/"); }

QString TAproposFrame::MakerMail() { return QStringLiteral("contact@orvanel.fr"); }

// Each marker is replaced wherever it occurs, so the program's name fills both places of %1 and
// the maker's both places of %2. A translation may move the markers but must keep their numbers.
QString TAproposFrame::AboutText() {
  // A format with the product, the maker, the libraries and the date of the last update.
  //: %1 the program's name, %2 its maker, %3 the libraries it uses, %4 the date of its last update.
  const QString format =
      tr("%1 a été écrit par %2. Il utilise les bibliothèques %3. Dernière mise à jour le %4.\n"
         "\n"
         "%1 est fourni tel quel, sans aucune garantie. Il est destiné à un usage personnel et peut être "
         "copié et distribué librement, à condition de rester gratuit.\n"
         "\n"
         "Vous trouverez de l'aide et les mises à jour sur le site de %2. Envoyez-nous vos suggestions par "
         "e-mail : chaque message sera lu, mais nous ne pourrons pas répondre à tous.");
  const QString libraries = tr("Qt, libjpeg-turbo, libpng et zlib");
  // One call with all four values replaces them in a single pass, so a value containing "%" is not
  // expanded again. The last value is plain text, neither computed nor translated, and changes
  // only by hand.
  return format.arg(productName(), productMaker(), libraries, QStringLiteral("28/05/2016"));
}

// The rows are only displayed, in this order; changing one does not change any key binding. The
// macro merely marks a literal for the translation tools and leaves it as it is, and its context
// must be this class's name, where tr() looks it up.
QStringList TAproposFrame::ShortcutRows() {
  // Each row is a function, "=" and its keys; "-=" draws a line between groups.
  static const char *const rows[] = {
      QT_TRANSLATE_NOOP("TAproposFrame", "Dossier Préferré=F7 ou CTRL+N"),
      QT_TRANSLATE_NOOP("TAproposFrame", "Ouvrir des fichiers=CTRL+O"),
      QT_TRANSLATE_NOOP("TAproposFrame", "Ouvrir un dossier=CTRL+F"),
      QT_TRANSLATE_NOOP("TAproposFrame", "Ouvrir une liste de fichiers=CTRL+U"),
      QT_TRANSLATE_NOOP("TAproposFrame", "Ouvrir tous les fichiers images=Shift+CTRL+F7"),
      QT_TRANSLATE_NOOP("TAproposFrame", "Coller=CTRL+V"),
      QT_TRANSLATE_NOOP("TAproposFrame", "Interrompre=Echap"),
      "-=",
      QT_TRANSLATE_NOOP("TAproposFrame", "Enregistrer la liste des fichiers=Shift+CTRL+S"),
      QT_TRANSLATE_NOOP("TAproposFrame", "Enregistrer l'image=CTRL+S"),
      QT_TRANSLATE_NOOP("TAproposFrame", "Copier l'image=CTRL+C"),
      QT_TRANSLATE_NOOP("TAproposFrame", "Dossier Parent=CTRL+D"),
      QT_TRANSLATE_NOOP("TAproposFrame", "Oter de la liste=Suppr"),
      QT_TRANSLATE_NOOP("TAproposFrame", "Vider la Liste=Shift+CTRL+Suppr"),
      QT_TRANSLATE_NOOP("TAproposFrame", "Effacer les fichiers sélectionnés=CTRL+X"),
      QT_TRANSLATE_NOOP("TAproposFrame", "Supprimer un fichier=Shift+Suppr"),
      QT_TRANSLATE_NOOP("TAproposFrame", "Editer une image=F5"),
      QT_TRANSLATE_NOOP("TAproposFrame", "Formats de Papier=ALT+P"),
      QT_TRANSLATE_NOOP("TAproposFrame", "Afficher liste (bascule)=F6"),
      QT_TRANSLATE_NOOP("TAproposFrame", "A propos/Aide=F1"),
      QT_TRANSLATE_NOOP("TAproposFrame", "Quitter=ALT+F4 ou CTRL+Q"),
      "-=",
      QT_TRANSLATE_NOOP("TAproposFrame", "Optimiser l'affichage=F12"),
      QT_TRANSLATE_NOOP("TAproposFrame", "Plein Ecran (bascule)=F11"),
      QT_TRANSLATE_NOOP("TAproposFrame", "Centrer l'aperçu=F9"),
      QT_TRANSLATE_NOOP("TAproposFrame", "Afficher Aperçu (bascule)=Espace"),
      QT_TRANSLATE_NOOP("TAproposFrame", "Zoom In=- (clavier numérique)"),
      QT_TRANSLATE_NOOP("TAproposFrame", "Zom Out=+ (clavier numérique)"),
      "-=",
      QT_TRANSLATE_NOOP("TAproposFrame", "Rotation Droite=CTRL+R"),
      QT_TRANSLATE_NOOP("TAproposFrame", "Rotation Gauche=CTRL+L"),
      QT_TRANSLATE_NOOP("TAproposFrame", "Rogner (Bascule)=F2"),
      QT_TRANSLATE_NOOP("TAproposFrame", "Changer Aspect=F3"),
      QT_TRANSLATE_NOOP("TAproposFrame", "Orientation (bascule)=F4"),
      "-=",
      QT_TRANSLATE_NOOP("TAproposFrame", "Propriétés de l'imprimante (bascule)=CTRL+W"),
      QT_TRANSLATE_NOOP("TAproposFrame", "Imprimer=F8 ou CTRL+P "),
      QT_TRANSLATE_NOOP("TAproposFrame", "Imprimer Tous=CTRL+F8"),
  };
  QStringList list;
  // The actual translation happens here, when the page asks for the rows. The "-=" separators are
  // not marked for translation, so tr() finds no entry and returns them unchanged.
  for (const char *row : rows)
    list.append(tr(row));
  return list;
}
