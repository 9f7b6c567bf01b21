/*
 * Starts decoding a picture on another thread at construction and hands the result over through
 * Take, which blocks until the decode ends.
 */
#include "print/screenprefetch.h"

#include "imaging/screendecode.h"
#include "print/papier.h"
#include "print/printstate.h"

#include <algorithm>
#include <future>

struct TScreenPrefetch::TDecoding {
  std::future<std::optional<ScreenDecode>> result;
};

TScreenPrefetch::TScreenPrefetch(const QString &path, int detail) : m_path(path) {
  const ImageKind kind = ImageKindFromPath(path);
  if (kind != ImageKind::Unknown)
    m_decoding.reset(new TDecoding{std::async(std::launch::async, DecodeFileForScreen, path, kind, detail)});
}

// Defined here, where TDecoding is complete; a future from std::async waits for its task when
// destroyed.
TScreenPrefetch::~TScreenPrefetch() = default;

std::unique_ptr<ScreenDecode> TScreenPrefetch::Take(const QString &path, int detail) {
  if (!m_decoding || path != m_path)
    return nullptr;
  // A future gives its result once, so m_decoding is dropped and a later Take returns null, even
  // after a copy too coarse.
  std::optional<ScreenDecode> decoded = m_decoding->result.get();
  m_decoding.reset();
  if (!decoded)
    return nullptr;
  if (!HoldsDetail(decoded->screen, detail))
    return nullptr;
  return std::make_unique<ScreenDecode>(std::move(*decoded));
}

int DefaultScreenDetail(double screenDpi) {
  TPrintState state(screenDpi);
  const TPapierRef paper = BuiltInPapiers().front();
  state.LongSide = std::max(paper->Largeur, paper->Hauteur);
  state.Correction = kDefaultCorrection;
  return state.ScreenDetail();
}
