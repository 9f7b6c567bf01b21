// The about page's texts: the shortcut list, the about text and the maker's addresses.
#include "app/aproposframe.h"

#include "core/product.h"

QString TAproposFrame::MakerSite() { return QStringLiteral("https://www.orvanel.fr/tolvane/"); }

// The bare address, without a scheme or a subject: the link is given the mail type when it is
// created, and ShowAbout adds the subject separately.
QString TAproposFrame::MakerMail() { return QStringLiteral("contact@orvanel.fr"); }

// The empty lines in the format are what separate the three paragraphs.
QString TAproposFrame::AboutText() {
  // A format with the product, the maker, the libraries and the date of the last update.
  static const char *const format =
      "%1 a été écrit par %2. Il utilise les bibliothèques %3. Dernière mise à jour le %4.\n"
      "\n"
      "%1 est fourni tel quel, sans aucune garantie. Il est destiné à un usage personnel et peut être "
      "copié et distribué librement, à condition de rester gratuit.\n"
      "\n"
      "Vous trouverez de l'aide et les mises à jour sur le site de %2. Envoyez-nous vos suggestions par "
      "e-mail : chaque message sera lu, mais nous ne pourrons pas répondre à tous.";
  static const char *const libraries = "Qt, libjpeg-turbo, libpng et zlib";
  // The four values go in by a single arg call, which fills every place of a marker at once: %1
  // and %2 each occur more than once. Chained calls would also search the text already inserted,
  // so a percent sign followed by a digit in a name could be taken for a marker.
  return QString::fromUtf8(format).arg(productName(), productMaker(), QString::fromUtf8(libraries),
                                       QStringLiteral("28/05/2016"));
}

// createShortcutsTab makes one table row of each string, in this order, and cuts it at the first
// equals sign. A function name therefore cannot contain one, though its keys may. The strings hold
// accented letters and are decoded as UTF-8, so the source has to stay in that encoding.
QStringList TAproposFrame::ShortcutRows() {
  static const char *const rows[] = {
      "Dossier Préferré=F7 ou CTRL+N",
      "Ouvrir des fichiers=CTRL+O",
      "Ouvrir un dossier=CTRL+F",
      "Ouvrir une liste de fichiers=CTRL+U",
      "Ouvrir tous les fichiers images=Shift+CTRL+F7",
      "Coller=CTRL+V",
      "Interrompre=Echap",
      "-=",
      "Enregistrer la liste des fichiers=Shift+CTRL+S",
      "Enregistrer l'image=CTRL+S",
      "Copier l'image=CTRL+C",
      "Dossier Parent=CTRL+D",
      "Oter de la liste=Suppr",
      "Vider la Liste=Shift+CTRL+Suppr",
      "Effacer les fichiers sélectionnés=CTRL+X",
      "Supprimer un fichier=Shift+Suppr",
      "Editer une image=F5",
      "Formats de Papier=ALT+P",
      "Afficher liste (bascule)=F6",
      "A propos/Aide=F1",
      "Quitter=ALT+F4 ou CTRL+Q",
      "-=",
      "Optimiser l'affichage=F12",
      "Plein Ecran (bascule)=F11",
      "Centrer l'aperçu=F9",
      "Afficher Aperçu (bascule)=Espace",
      "Zoom In=- (clavier numérique)",
      "Zom Out=+ (clavier numérique)",
      "-=",
      "Rotation Droite=CTRL+R",
      "Rotation Gauche=CTRL+L",
      "Rogner (Bascule)=F2",
      "Changer Aspect=F3",
      "Orientation (bascule)=F4",
      "-=",
      "Propriétés de l'imprimante (bascule)=CTRL+W",
      "Imprimer=F8 ou CTRL+P ",
      "Imprimer Tous=CTRL+F8",
  };
  QStringList list;
  for (const char *row : rows)
    list.append(QString::fromUtf8(row));
  return list;
}
