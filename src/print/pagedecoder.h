#pragma once
// The photos of "Imprimer tout"'s pages, each decoded by the picture loader ahead of its page.

#include "imaging/pictureloader.h"

#include <QSize>
#include <QString>

#include <optional>

// A page's photo decoded from its file for a number of pixels across its short side by the
// picture loader: the reduced picture, upright and in sRGB; its full one is asked of the loader.
struct PagePicture {
  TLoaded loaded;

  const QImage &image() const { return loaded->decoded->image; }
  QSize fullSize() const { return loaded->decoded->fullSize; }
  // Whether it gives the printer `shortSide` pixels across the short side of a photo of `fullSize`.
  bool Serves(int shortSide, QSize fullSize) const;
};

// The page's photo asked of the loader one at a time, ahead of its page; the user-interface
// thread waits for it with the window answering.
class PageDecoder {
public:
  explicit PageDecoder(TPictureLoader &loader) : m_loader(loader) {}
  ~PageDecoder() { m_loader.Cancel(m_ticket); }
  PageDecoder(const PageDecoder &) = delete;
  PageDecoder &operator=(const PageDecoder &) = delete;

  void Start(const QString &path, int shortSide);

  // The photo decoded ahead, when it is that of `path` and could be decoded.
  std::optional<PagePicture> Ahead(const QString &path);

  // The photo of `path`, whose whole size is `fullSize`, holding at least `shortSide` pixels across
  // its short side: `ahead` when it serves, else one decoded now. None when the file cannot be
  // decoded (or no longer has that size).
  std::optional<PagePicture> Take(std::optional<PagePicture> ahead, const QString &path, int shortSide, QSize fullSize);

private:
  void Wait();

  TPictureLoader &m_loader;
  TPictureLoader::Ticket m_ticket = 0;
  QString m_path;
  TLoaded m_result;
};
