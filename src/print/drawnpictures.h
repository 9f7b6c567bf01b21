#pragma once
// The pictures the print page draws for itself without a window: the picture shown in place of
// an image that cannot be read, and the empty-list illustration.

#include <QImage>
#include <QSize>

// 105 by 105 pixels, 24 bits per pixel.
QImage ErrorPicture();

// A photograph coming out of a printer, for the empty-list page.
QImage EmptyListIllustration(QSize size);
