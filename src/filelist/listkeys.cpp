// The list's sort keys: the collator's keys (and the derived and weighed ones made from them)
// and the maker that gives each entry its key for the sort order chosen.
#include "filelist/fichierorder.h"

#include "filelist/sortorders.h"

#include <cstring>

TCollatedKey::TCollatedKey(QCollatorSortKey key)
    : m_bits(reinterpret_cast<std::uintptr_t>(new QCollatorSortKey(std::move(key))) | kCollator) {}

TCollatedKey::TCollatedKey(QByteArrayView utf8) {
  char *bytes = new char[std::size_t(utf8.size()) + 1];
  if (!utf8.isEmpty())
    std::memcpy(bytes, utf8.data(), std::size_t(utf8.size()));
  bytes[std::size_t(utf8.size())] = 0;
  m_bits = reinterpret_cast<std::uintptr_t>(bytes);
}

TCollatedKey &TCollatedKey::operator=(TCollatedKey &&other) noexcept {
  if (this != &other) {
    this->~TCollatedKey();
    m_bits = std::exchange(other.m_bits, 0);
  }
  return *this;
}

TCollatedKey::~TCollatedKey() {
  if (m_bits & kCollator)
    delete collatorKey();
  else if (const char *held = bytes())
    delete[] held;
}

TCollatedKey TCollatedKey::Derived() {
  TCollatedKey key;
  key.m_bits = kDerived;
  return key;
}

TCollatedKey TCollatedKey::Weighed() {
  TCollatedKey key;
  key.m_bits = kWeighed;
  return key;
}

int TCollatedKey::compare(const TCollatedKey &other) const {
  if (isBytes() && other.isBytes())
    return std::strcmp(bytes(), other.bytes());
  return collatorKey()->compare(*other.collatorKey());
}

TKeyMaker::TKeyMaker() : m_collator(QLocale()), m_bytes(m_collator.locale().language() == QLocale::C) {
  m_collator.setCaseSensitivity(Qt::CaseInsensitive);
}

const TCollationWeights *TKeyMaker::Weights() const {
  if (!m_weightsRead) {
    m_weights = m_bytes ? nullptr : TCollationWeights::For(m_collator);
    m_weightsRead = true;
  }
  return m_weights;
}

bool TKeyMaker::FromPath(const TSortIndex &sortIndex) {
  const TSortOrderRow *row = FindSortOrder(sortIndex.Key);
  return row && IsPathOrder(*row);
}

TListKey TKeyMaker::MakeForPath(const QString &path, const TSortIndex &sortIndex) const {
  TAbstractListFichier probe;
  probe.Path = path;
  return Make(probe, sortIndex);
}

TListKey TKeyMaker::Make(const TAbstractListFichier &entry, const TSortIndex &sortIndex) const {
  TListKey key;
  key.Order = sortIndex.Key;
  // The three orders made from the path: the list reads the key from the path itself, for an
  // ASCII path in the C locale, for a path of characters the collator's weights cover in others.
  if (FromPath(sortIndex)) {
    if (m_bytes && IsAscii(entry.Path)) {
      key.Collated = TCollatedKey::Derived();
      return key;
    }
    if (!m_bytes && Weights() && TCollationWeights::Covers(entry.Path)) {
      key.Collated = TCollatedKey::Weighed();
      return key;
    }
  }
  const QString text = entry.GetSortKey(sortIndex);
  if (m_bytes)
    key.Collated = TCollatedKey(QByteArrayView(text.toUtf8()));
  else
    key.Collated = TCollatedKey(m_collator.sortKey(text));
  return key;
}
