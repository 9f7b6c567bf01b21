/*
 * Builds the page once, hidden and at fixed pixel positions, and refills its text at each showing.
 * Since the text is looked up then and not at construction, it comes in the language in force at
 * that moment.
 */
#include "print/videframe.h"

#include "print/pictures.h"

#include <QLabel>
#include <QPixmap>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>

TVideFrame::TVideFrame(QWidget *parent) : QWidget(parent), Memo1(new QTextEdit(this)), Image1(new QLabel(this)) {
  // Starts wholly to the left of the parent: 400 wide from x -800, it ends at -400 until ShowVide
  // moves it in.
  setGeometry(-800, 37, 400, 524);
  setAutoFillBackground(true);
  Memo1->setGeometry(16, 20, 368, 296);
  Memo1->setReadOnly(true);
  Memo1->setFrameShape(QFrame::NoFrame);
  Memo1->setFocusPolicy(Qt::NoFocus);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setBackgroundRole(QPalette::Button);
  QPalette pal = Memo1->palette();
  // A text edit paints Base behind its text, so Base has to change for the usual edit-field colour
  // to go.
  pal.setColor(QPalette::Base, pal.color(QPalette::Button));
  Memo1->setPalette(pal);
  QFont serif(QStringLiteral("Times New Roman"));
  serif.setStyleHint(QFont::Serif);
  // In pixels, like the fixed 368 x 296 box, so the text does not grow with the screen's DPI as a
  // point size would.
  serif.setPixelSize(16);
  Memo1->setFont(serif);

  Image1->setGeometry(104, 345, 176, 159);
  Image1->setScaledContents(true);
  Image1->setPixmap(QPixmap::fromImage(EmptyListIllustration(QSize(176, 159))));
  hide();
}

QString TVideFrame::InstructionsText() {
  return tr(
      "\r\nGlissez par drag & drop\r\nun ou plusieurs fichiers sur cette fenêtre.\r\n"
      "Seuls les fichiers *. bmp, *.png ou *.jpg\r\nseront traités, les autres seront ignorés.\r\n\r\n"
      "Vous pouvez aussi ouvrir des fichiers par la barre\r\nd'outils ou par le menu contextuel\r\n"
      "via un Clic droit et les coller\r\ndepuis le presse-papier, après les y avoir copiés.\r\n\r\n"
      "Si plusieurs fichiers sont glissés dans la fenêtre,\r\n"
      "ils apparaîtront dans la liste classés selon l'ordre alphabétique.");
}

void TVideFrame::ShowVide() {
  // The text control keeps lines apart with its own breaks; CR LF pairs become single breaks.
  Memo1->setPlainText(InstructionsText().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  // Alignment belongs to the text blocks, and setPlainText has just replaced them, so centring
  // must follow it at every showing.
  QTextCursor cursor(Memo1->document());
  cursor.select(QTextCursor::Document);
  QTextBlockFormat centred;
  centred.setAlignment(Qt::AlignHCenter);
  cursor.mergeBlockFormat(centred);
  move(0, 40);
  raise();
  show();
}
