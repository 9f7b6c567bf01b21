/*
 * Ranks each listed character by base and by accent, learning both from the collator, then
 * compares texts by table lookup instead of collator calls. TCollationWeights::For hands out one
 * table per locale, calling Read on the first request. CompareByWeights walks both texts by base
 * and, on a tie, again by accent; BasePrefix packs the leading bases into one number. The tables
 * are indexed unchecked, so texts must pass Covers first.
 */
#include "filelist/collationweights.h"

#include <QHash>
#include <QMutex>

#include <algorithm>
#include <memory>
#include <vector>

namespace {
// Reads a TWeighedText character by character.
class Reader {
public:
  explicit Reader(const TWeighedText &text) : m_text(text) {}
  // The next character, or false at the end.
  bool Next(char16_t &c) {
    while (m_piece < m_text.Count && m_at == m_text.Pieces[m_piece].size()) {
      ++m_piece;
      m_at = 0;
    }
    if (m_piece == m_text.Count)
      return false;
    c = m_text.Pieces[m_piece][m_at++].unicode();
    return true;
  }

private:
  const TWeighedText &m_text;
  int m_piece = 0;
  qsizetype m_at = 0;
};

template <class Weight>
int CompareLevel(const TWeighedText &a, const TWeighedText &b, Weight weight) {
  Reader x(a), y(b);
  for (;;) {
    char16_t u = 0, v = 0;
    const bool more = x.Next(u), moreB = y.Next(v);
    // The text that ends first sorts first: "ab" against "abc" gives 0 - 1 = -1; ending together
    // gives 0.
    if (!more || !moreB)
      return int(more) - int(moreB);
    const unsigned wu = weight(u), wv = weight(v);
    if (wu != wv)
      return wu < wv ? -1 : 1;
  }
}
} // namespace

int CompareByWeights(const TCollationWeights &weights, const TWeighedText &a, const TWeighedText &b) {
  if (const int c = CompareLevel(a, b, [&weights](char16_t ch) { return weights.Base(ch); }))
    return c;
  return CompareLevel(a, b, [&weights](char16_t ch) { return weights.Accent(ch); });
}

// The first character fills bits 56 to 63, the second 48 to 55. Bases start at 1, so a short text
// sorts before a longer one it begins. Equal prefixes settle nothing.
quint64 BasePrefix(const TCollationWeights &weights, const TWeighedText &text) {
  Reader reader(text);
  quint64 prefix = 0;
  char16_t c = 0;
  for (int taken = 0; taken < 8 && reader.Next(c); ++taken)
    prefix |= quint64(weights.Base(c)) << (8 * (7 - taken));
  return prefix;
}

bool TCollationWeights::Read(const QCollator &collator) {
  std::vector<char16_t> chars;
  for (char16_t c = 0; c < 0x100; ++c)
    if (Listed(c))
      chars.push_back(c);
  const auto compare = [&collator](std::initializer_list<char16_t> a, std::initializer_list<char16_t> b) {
    return collator.compare(QStringView(a.begin(), qsizetype(a.size())), QStringView(b.begin(), qsizetype(b.size())));
  };
  // A character the collator ignores has no weight.
  for (const char16_t c : chars)
    if (compare({c, u'a'}, {u'a'}) == 0)
      return false;
  // Bases: x's before y's when "xz" sorts before "ya".
  const auto baseLess = [&compare](char16_t x, char16_t y) { return compare({x, u'z'}, {y, u'a'}) < 0; };
  // When x and y share a base, z against a decides and "xz" is not less, so neither precedes the
  // other and they form one group.
  std::stable_sort(chars.begin(), chars.end(), baseLess);
  // Accents: among the characters of one base, in the collator's order of each alone.
  unsigned base = 0;
  for (std::size_t first = 0; first < chars.size();) {
    std::size_t end = first + 1;
    while (end < chars.size() && !baseLess(chars[first], chars[end]))
      ++end;
    // A base must fit in a byte, and 0 is kept for BasePrefix's padding.
    if (++base > 255)
      return false;
    const auto accentLess = [&compare](char16_t x, char16_t y) { return compare({x}, {y}) < 0; };
    std::stable_sort(chars.begin() + first, chars.begin() + end, accentLess);
    unsigned accent = 0;
    for (std::size_t i = first; i < end; ++i) {
      // The rank rises only on a strict difference, so "a" and "A", equal when case is ignored,
      // share one accent weight.
      if (i == first || accentLess(chars[i - 1], chars[i]))
        ++accent;
      m_base[chars[i]] = quint8(base);
      m_accent[chars[i]] = quint8(accent);
    }
    first = end;
  }
  // Every text of two characters, in the order the weights give, must be in the collator's.
  std::vector<std::array<char16_t, 2>> pairs;
  pairs.reserve(chars.size() * chars.size());
  for (const char16_t x : chars)
    for (const char16_t y : chars)
      pairs.push_back({x, y});
  const auto view = [](const std::array<char16_t, 2> &pair) { return TWeighedText(QStringView(pair.data(), 2)); };
  std::sort(pairs.begin(), pairs.end(),
            [&](const auto &p, const auto &q) { return CompareByWeights(*this, view(p), view(q)) < 0; });
  // The pairs are sorted, so agreement between neighbours carries over to the whole order. Ties
  // must match as well as signs.
  for (std::size_t i = 1; i < pairs.size(); ++i) {
    const int mine = CompareByWeights(*this, view(pairs[i - 1]), view(pairs[i]));
    const int theirs = collator.compare(QStringView(pairs[i - 1].data(), 2), QStringView(pairs[i].data(), 2));
    if ((theirs < 0) != (mine < 0) || (theirs == 0) != (mine == 0))
      return false;
  }
  return true;
}

const TCollationWeights *TCollationWeights::For(const QCollator &collator) {
  // The cache below is keyed by locale name alone, so collators with other options must be turned
  // away before the lookup.
  if (collator.locale().language() == QLocale::C || collator.numericMode() || collator.ignorePunctuation() ||
      collator.caseSensitivity() != Qt::CaseInsensitive)
    return nullptr;
  static QMutex lock;
  static QHash<QString, std::shared_ptr<const TCollationWeights>> made; // by locale; null: none
  const QString name = collator.locale().name();
  // Held through Read, so a second thread waits instead of building the same table again.
  QMutexLocker locker(&lock);
  const auto it = made.constFind(name);
  if (it != made.cend())
    return it->get();
  std::shared_ptr<TCollationWeights> weights(new TCollationWeights);
  if (!weights->Read(collator))
    weights.reset();
  // A null is stored too, sparing later calls a reading that failed. Nothing is removed, so
  // returned pointers last as long as the map.
  made.insert(name, weights);
  return weights.get();
}
