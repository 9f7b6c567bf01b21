#pragma once
// The pictures the print page draws for itself: the picture shown in place of an image that
// cannot be read, the empty-list illustration, and the command icons.

#include <QIcon>
#include <QImage>
#include <QSize>
#include <QString>

// 105 by 105 pixels, 24 bits per pixel.
QImage ErrorPicture();

// A photograph coming out of a printer, for the empty-list page.
QImage EmptyListIllustration(QSize size);

// The icon of a command by its name ("aiImprimer", "naPasteFiles", ...): the desktop theme's
// icon where there is one, else a standard one of the widget style.
QIcon CommandIcon(const QString &name);
