#include "filelist/fichierorder.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr std::size_t kBlockSize = 512;
}

TCollatedKey::TCollatedKey(QByteArrayView utf8) : m_bytes(new char[std::size_t(utf8.size()) + 1]) {
  std::memcpy(m_bytes.get(), utf8.data(), std::size_t(utf8.size()));
  m_bytes[std::size_t(utf8.size())] = 0;
}

int TCollatedKey::compare(const TCollatedKey &other) const {
  if (m_bytes && other.m_bytes)
    return std::strcmp(m_bytes.get(), other.m_bytes.get());
  return m_key->compare(*other.m_key);
}

TKeyMaker::TKeyMaker() : m_collator(QLocale()), m_bytes(m_collator.locale().language() == QLocale::C) {
  m_collator.setCaseSensitivity(Qt::CaseInsensitive);
}

TListKey TKeyMaker::Make(const TAbstractListFichier &entry, const TSortIndex &sortIndex) const {
  TListKey key;
  const QString text = entry.GetSortKey(sortIndex);
  if (m_bytes)
    key.Collated = TCollatedKey(QByteArrayView(text.toUtf8()));
  else
    key.Collated = TCollatedKey(m_collator.sortKey(text));
  key.Order = sortIndex.Key;
  return key;
}

TFichierOrder::TFichierOrder() = default;
TFichierOrder::~TFichierOrder() = default;

bool TFichierOrder::Less(const TFichierLine &a, const TFichierLine &b) const {
  int c = a.Collated.compare(b.Collated);
  if (c == 0)
    c = a.Entry->GetSortKey(m_order).compare(b.Entry->GetSortKey(m_order));
  if (c == 0)
    c = a.Entry->Path.compare(b.Entry->Path);
  return c < 0;
}

std::pair<int, int> TFichierOrder::Locate(int index) const {
  const auto it = std::upper_bound(m_starts.begin(), m_starts.end(), index);
  const int block = int(it - m_starts.begin()) - 1;
  return {block, index - m_starts[block]};
}

std::pair<int, int> TFichierOrder::Bisect(const TFichierLine &line) const {
  if (m_blocks.empty())
    return {0, 0};
  // The first block whose last line does not sort before `line`; the last block when none.
  int lo = 0, hi = int(m_blocks.size()) - 1;
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (Less(*m_blocks[mid].back(), line))
      lo = mid + 1;
    else
      hi = mid;
  }
  const Block &block = m_blocks[lo];
  const auto it = std::lower_bound(block.begin(), block.end(), line,
                                   [this](const auto &a, const TFichierLine &b) { return Less(*a, b); });
  return {lo, int(it - block.begin())};
}

void TFichierOrder::RecountFrom(int block) {
  m_starts.resize(m_blocks.size());
  int start = block > 0 ? m_starts[block - 1] + int(m_blocks[block - 1].size()) : 0;
  for (std::size_t b = block; b < m_blocks.size(); ++b) {
    m_starts[b] = start;
    start += int(m_blocks[b].size());
  }
}

const TFichierLine &TFichierOrder::at(int index) const {
  const auto [b, i] = Locate(index);
  return *m_blocks[b][i];
}

void TFichierOrder::setSelected(int index, bool selected) {
  const auto [b, i] = Locate(index);
  TFichierLine &line = *m_blocks[b][i];
  if (line.Selected != selected) {
    line.Selected = selected;
    m_selected += selected ? 1 : -1;
  }
}

void TFichierOrder::setAllSelected(bool selected) {
  for (Block &block : m_blocks)
    for (auto &line : block)
      line->Selected = selected;
  m_selected = selected ? m_count : 0;
}

int TFichierOrder::insert(std::shared_ptr<TAbstractListFichier> entry, TListKey key, bool selected) {
  auto line = std::make_unique<TFichierLine>();
  line->Entry = std::move(entry);
  line->Collated = std::move(key.Collated);
  line->Selected = selected;
  m_order.Key = key.Order;
  TFichierLine *raw = line.get();
  auto [b, i] = Bisect(*line);
  if (m_blocks.empty())
    m_blocks.emplace_back();
  m_blocks[b].insert(m_blocks[b].begin() + i, std::move(line));
  if (m_blocks[b].size() > kBlockSize) {
    Block upper(std::make_move_iterator(m_blocks[b].begin() + kBlockSize / 2),
                std::make_move_iterator(m_blocks[b].end()));
    m_blocks[b].resize(kBlockSize / 2);
    m_blocks.insert(m_blocks.begin() + b + 1, std::move(upper));
  }
  RecountFrom(b);
  ++m_count;
  if (selected)
    ++m_selected;
  m_byPath.insert(raw->Entry->Path, raw);
  return m_starts[b] + i;
}

std::shared_ptr<TAbstractListFichier> TFichierOrder::removeAt(int index) {
  const auto [b, i] = Locate(index);
  std::unique_ptr<TFichierLine> line = std::move(m_blocks[b][i]);
  m_blocks[b].erase(m_blocks[b].begin() + i);
  if (m_blocks[b].empty())
    m_blocks.erase(m_blocks.begin() + b);
  RecountFrom(std::min<int>(b, int(m_blocks.size())));
  --m_count;
  if (line->Selected)
    --m_selected;
  m_byPath.remove(line->Entry->Path);
  return std::move(line->Entry);
}

void TFichierOrder::clear() {
  m_blocks.clear();
  m_starts.clear();
  m_byPath.clear();
  m_count = 0;
  m_selected = 0;
}

int TFichierOrder::indexOfPath(const QString &path) const {
  const TFichierLine *line = m_byPath.value(path);
  if (!line)
    return -1;
  const auto [b, i] = Bisect(*line);
  return m_starts[b] + i;
}

int TFichierOrder::indexOf(const TAbstractListFichier *entry) const {
  if (!entry)
    return -1;
  const int index = indexOfPath(entry->Path);
  return index >= 0 && at(index).Entry.get() == entry ? index : -1;
}

QString CountsHint(int selected, int count) {
  if (selected >= 2)
    return QString::number(selected) + QStringLiteral(" fichiers sélectionnés sur ") + QString::number(count);
  if (selected == 1)
    return QStringLiteral("Un fichier sélectionné sur ") + QString::number(count);
  return QStringLiteral("Aucun fichier sélectionné sur ") + QString::number(count);
}
