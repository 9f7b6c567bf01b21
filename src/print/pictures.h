#pragma once
// The pictures the print page draws for itself: those drawn without a window (the picture shown
// in place of an image that cannot be read, the empty-list illustration) and the command icons.

#include "print/drawnpictures.h"

#include <QIcon>
#include <QString>

// The icon of a command by its name ("aiImprimer", "naPasteFiles", ...): the desktop theme's
// icon where there is one, else a standard one of the widget style.
QIcon CommandIcon(const QString &name);
