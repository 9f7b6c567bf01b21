#pragma once
// The extensions of the pictures the program reads: ".bmp", ".jpg", ".jpeg", ".png", ".heic",
// ".heif", ".webp", ".tif", ".tiff" and ".avif".

#include <QString>

// The extension of the file `path` names, dot included, in lower case; empty when its name has
// no dot (a dot in a folder's name does not count).
QString lowerExtension(const QString &path);

// Whether `path` ends in one of the picture extensions, in any case.
bool isImageExtension(const QString &path);

// The open dialog's filter for these pictures, as the list manager takes it: description, "|",
// patterns separated by ";".
QString imageOpenFilter();
