/*
 * Loads one photo at a time through the picture loader, ahead of need or on demand, and hands it
 * over only if it fits the page's request. Starting a load drops the previous one and its result.
 */
#include "print/pagedecoder.h"

#include "imaging/screendecode.h"

#include <utility>

bool PagePicture::Serves(int shortSide, QSize fullSize) const {
  return loaded && loaded->decoded && !image().isNull() && this->fullSize() == fullSize &&
         HoldsShortSide(*loaded->decoded, shortSide);
}

void PageDecoder::Start(const QString &path, int shortSide) {
  m_loader.Cancel(m_ticket);
  m_path = path;
  m_result.reset();
  m_ticket = m_loader.Load(path, shortSide, TPictureLoader::Priority::Page,
                           [this](const TLoaded &loaded) { m_result = loaded; });
}

std::optional<PagePicture> PageDecoder::Ahead(const QString &path) {
  if (m_path.isEmpty() || m_path != path)
    return std::nullopt;
  Wait();
  if (!m_result || !m_result->decoded)
    return std::nullopt;
  return PagePicture{m_result};
}

std::optional<PagePicture> PageDecoder::Take(std::optional<PagePicture> ahead, const QString &path, int shortSide,
                                             QSize fullSize) {
  if (ahead && ahead->loaded->path == path && ahead->Serves(shortSide, fullSize))
    return ahead;
  Start(path, shortSide);
  Wait();
  // The result may still be null after a failed load; Serves tests that before it reads the
  // picture.
  PagePicture now{m_result};
  if (!now.Serves(shortSide, fullSize))
    return std::nullopt;
  return now;
}

// The ticket is zeroed as it is handed over, so each load is awaited once.
void PageDecoder::Wait() { m_loader.Await(std::exchange(m_ticket, 0)); }
