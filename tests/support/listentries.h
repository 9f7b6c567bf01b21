#pragma once
// File entries the tests make: from a path alone (nothing is read from the disk, so the path
// need not exist), or from the file on the disk as the list makes them.

#include "filelist/fichier.h"

#include <memory>

// An entry of class T that knows only its path.
template <class T = TSRFichier>
std::shared_ptr<T> Entry(const QString &path) {
  auto entry = std::make_shared<T>();
  entry->SetPath(path);
  return entry;
}

// An entry of class T filled from the file at `path` (its size, dates and attributes).
template <class T = TImageFichier>
std::shared_ptr<T> EntryFromFile(const QString &path) {
  auto entry = std::make_shared<T>();
  entry->CreateFromPath(path);
  return entry;
}
