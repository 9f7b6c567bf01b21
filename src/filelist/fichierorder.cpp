/*
 * Keeps the lines of the file list sorted, answering at which row a line belongs and where a path
 * is listed. Sorted blocks hold pointers to lines, while the lines themselves stay put in fixed
 * chunks and are known by a number. An insertion builds a line with its key, bisects to its place,
 * puts it there and recounts the block starts. When the order's keys come from the path, the same
 * bisection also finds a path; otherwise a hash table of line numbers does. Blocks, starts, counts
 * and table describe one set of lines, so each change has to update them together.
 */
#include "filelist/fichierorder.h"

#include "filelist/sortorders.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>

namespace {
// An insertion or removal shifts the pointers of one block rather than those of the whole list; a
// block that grows past this size is split in two.
constexpr std::size_t kBlockSize = 512;

// A key read as byte values: up to two parts, each a stretch of an ASCII text (its letters A
// to Z lowered or not) or of UTF-8 bytes. ASCII characters are their own UTF-8 bytes, so both
// kinds compare as the bytes of the whole key would.
struct KeyPart {
  // Either Text or Bytes is set, and CompareRun tells the kinds apart by whether Text is null.
  // Both are borrowed, so the path or held key must outlive the part.
  const char16_t *Text = nullptr;
  const char *Bytes = nullptr;
  qsizetype Size = 0;
  bool Lower = false;
};

// Room for a lead and a path, which is as much as ReadKey adds; the Add methods do not check for a
// third part.
struct KeyParts {
  KeyPart Parts[2];
  int Count = 0;
  void AddText(QStringView text, bool lower) { Parts[Count++] = KeyPart{text.utf16(), nullptr, text.size(), lower}; }
  void AddBytes(const char *bytes) { Parts[Count++] = KeyPart{nullptr, bytes, qsizetype(std::strlen(bytes)), false}; }
};

// Compares a stretch of two keys' parts; 0 when the stretch is the same in both.
template <class A, class B>
int CompareRun(const A *a, bool lowerA, const B *b, bool lowerB, qsizetype run) {
  for (qsizetype k = 0; k < run; ++k) {
    // Unsigned values make one comparison test both ends of A to Z: '@' (64) minus 65 wraps to a
    // huge number and fails, while 'G' (71) gives 6, passes and becomes 103, 'g'.
    unsigned u = a[k], v = b[k];
    if (lowerA && u - 'A' < 26u)
      u += 'a' - 'A';
    if (lowerB && v - 'A' < 26u)
      v += 'a' - 'A';
    if (u != v)
      return u < v ? -1 : 1;
  }
  return 0;
}

int CompareRun(const KeyPart &a, qsizetype ia, const KeyPart &b, qsizetype ib, qsizetype run) {
  // Read as unsigned, UTF-8 bytes from 0x80 up sort after ASCII, as in strcmp; as signed chars
  // they could be negative and sort before it.
  const auto *bytesA = reinterpret_cast<const unsigned char *>(a.Bytes);
  const auto *bytesB = reinterpret_cast<const unsigned char *>(b.Bytes);
  if (a.Text && b.Text) {
    if (a.Lower && b.Lower)
      return CompareRun(a.Text + ia, true, b.Text + ib, true, run);
    return CompareRun(a.Text + ia, a.Lower, b.Text + ib, b.Lower, run);
  }
  if (a.Text)
    return CompareRun(a.Text + ia, a.Lower, bytesB + ib, false, run);
  if (b.Text)
    return CompareRun(bytesA + ia, false, b.Text + ib, b.Lower, run);
  return CompareRun(bytesA + ia, false, bytesB + ib, false, run);
}

// Compares the two keys stretch by stretch, as strcmp compares their bytes.
int CompareParts(const KeyParts &x, const KeyParts &y) {
  int px = 0, py = 0;
  qsizetype ix = 0, iy = 0;
  for (;;) {
    // Steps over used-up parts and also empty ones, such as the lead of a name without an
    // extension, so the run below is at least one character and the loop advances.
    while (px < x.Count && ix == x.Parts[px].Size) {
      ++px;
      ix = 0;
    }
    while (py < y.Count && iy == y.Parts[py].Size) {
      ++py;
      iy = 0;
    }
    // The key that ends first sorts first: -1 when only x has ended, 1 when only y has, 0 when
    // both have.
    if (px == x.Count || py == y.Count)
      return (px == x.Count ? 0 : 1) - (py == y.Count ? 0 : 1);
    const KeyPart &a = x.Parts[px];
    const KeyPart &b = y.Parts[py];
    // Parts need not break at the same place. With parts of 3 and 2 characters against a single
    // one of 5, the runs are 3, then 2.
    const qsizetype run = std::min(a.Size - ix, b.Size - iy);
    if (const int c = CompareRun(a, ix, b, iy, run))
      return c;
    ix += run;
    iy += run;
  }
}

// Index just after the last slash: 3 for "/a/b.mp3", 0 without a slash, and the path's length when
// it ends in one, which leaves an empty name.
qsizetype NameStartOf(const QString &path) {
  const QChar *text = path.constData();
  for (qsizetype i = path.size() - 1; i >= 0; --i)
    if (text[i] == QLatin1Char('/'))
      return i + 1;
  return 0;
}

// The seed is fixed at 0 because table slots keep this hash and RemovePath computes it again: the
// same path must give the same number each time. The upper half is folded in before the cut to 32
// bits.
quint32 HashOfPath(const QString &path) {
  const std::size_t h = qHash(QStringView(path), 0);
  return quint32(h ^ (h >> 32));
}
} // namespace

TFichierOrder::TFichierOrder() = default;
TFichierOrder::~TFichierOrder() = default;

namespace {
// Line numbers are made and resolved with this size, so NewLine, LineAt and NumberOf must all use
// the same one.
constexpr std::size_t kChunkLines = 1024;

// The part of the path a key made from the path begins with (see TSortOrderRow): the name, the
// extension (from the name's last dot; nothing without one) or the whole path.
QStringView PathLead(const TFichierLine &line, TPathLead lead) {
  const QStringView path(line.Entry->Path);
  switch (lead) {
    case TPathLead::Name: return path.mid(line.NameStart);
    case TPathLead::Extension: {
      // In "/a.b/song" the last dot is at 2 and the name starts at 5, so there is no extension. A
      // missing dot gives -1, which the signed cast lets compare as less than any start. The dot
      // itself belongs to the extension.
      const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
      return dot < qsizetype(line.NameStart) ? QStringView() : path.mid(dot);
    }
    case TPathLead::WholePath: return path;
    case TPathLead::None: break;
  }
  return QStringView();
}

// A line's key as byte values: its held bytes or, derived, the lower case of the order's lead
// then the path when the order says so. `row` is the order of a derived key.
void ReadKey(const TFichierLine &line, const TSortOrderRow *row, KeyParts &parts) {
  if (!line.Collated.isDerived()) {
    parts.AddBytes(line.Collated.bytes());
    return;
  }
  Q_ASSERT(row && IsPathOrder(*row));
  parts.AddText(PathLead(line, row->Lead), true);
  if (row->PathFollows)
    parts.AddText(line.Entry->Path, false);
}

// A weighed key as the text the collator would compare (letter case aside).
TWeighedText WeighedKey(const TFichierLine &line, const TSortOrderRow *row) {
  Q_ASSERT(row && IsPathOrder(*row));
  const QStringView lead = PathLead(line, row->Lead);
  return row->PathFollows ? TWeighedText(lead, QStringView(line.Entry->Path)) : TWeighedText(lead);
}

// The first eight bytes of a derived or C-locale key, as a number that orders as they do.
quint64 PrefixOf(const TFichierLine &line, const TSortOrderRow *row, const TCollationWeights *weights) {
  // Without weights the prefix is 0, as it is for the collator's keys below; CompareKeys does not
  // look at prefixes in either case.
  if (line.Collated.isWeighed())
    return weights ? BasePrefix(*weights, WeighedKey(line, row)) : 0;
  if (!line.Collated.isBytes())
    return 0;
  KeyParts parts;
  ReadKey(line, row, parts);
  quint64 prefix = 0;
  int taken = 0;
  for (int p = 0; p < parts.Count && taken < 8; ++p) {
    const KeyPart &part = parts.Parts[p];
    for (qsizetype i = 0; i < part.Size && taken < 8; ++i, ++taken) {
      unsigned value = part.Text ? part.Text[i] : static_cast<unsigned char>(part.Bytes[i]);
      if (part.Lower && value - 'A' < 26u)
        value += 'a' - 'A';
      // The first byte goes to the top of the number: "ab" gives 0x6162000000000000, below "abc"
      // with 0x6162630000000000. Unequal prefixes settle a comparison, but equal ones do not prove
      // equal keys, since only eight bytes are taken.
      prefix |= quint64(value & 0xFF) << (8 * (7 - taken));
    }
  }
  return prefix;
}
} // namespace

// Chooses the comparison by the kinds of the two keys, cheapest test first. The result may be 0
// for different files; Less breaks such ties.
int TFichierOrder::CompareKeys(const TFichierLine &a, const TFichierLine &b) const {
  if (!a.Collated.isBytes() || !b.Collated.isBytes()) {
    if (!a.Collated.isWeighed() && !b.Collated.isWeighed())
      return a.Collated.compare(b.Collated);
    const TCollationWeights *weights = m_keys.Weights();
    if (a.Collated.isWeighed() && b.Collated.isWeighed() && weights) {
      if (a.Prefix != b.Prefix)
        return a.Prefix < b.Prefix ? -1 : 1;
      return CompareByWeights(*weights, WeighedKey(a, m_row), WeighedKey(b, m_row));
    }
    // A weighed key and the collator's: the collator compares their texts.
    return m_keys.CompareTexts(a.Entry->GetSortKey(m_order), b.Entry->GetSortKey(m_order));
  }
  if (a.Prefix != b.Prefix)
    return a.Prefix < b.Prefix ? -1 : 1;
  if (!a.Collated.isDerived() && !b.Collated.isDerived())
    return a.Collated.compare(b.Collated);
  KeyParts x, y;
  ReadKey(a, m_row, x);
  ReadKey(b, m_row, y);
  return CompareParts(x, y);
}

// Reuses a freed line first, then takes the next one of the last chunk. Numbers start at 1 because
// 0 marks an empty slot in the path table: the sixth line of the second chunk is 1024 + 5 + 1 =
// 1030. Chunks are not resized, so pointers held by the blocks stay valid as the list grows.
TFichierLine *TFichierOrder::NewLine(quint32 &number) {
  if (!m_freeLines.empty()) {
    number = m_freeLines.back();
    m_freeLines.pop_back();
    return LineAt(number);
  }
  if (m_chunks.empty() || m_chunkUsed == kChunkLines) {
    m_chunks.push_back(std::make_unique<TFichierLine[]>(kChunkLines));
    m_chunkUsed = 0;
  }
  number = quint32((m_chunks.size() - 1) * kChunkLines + m_chunkUsed + 1);
  return &m_chunks.back()[m_chunkUsed++];
}

// Overwriting the line lets go of its entry and key at once instead of when the number is next
// used. No block or path slot may still refer to it.
void TFichierOrder::FreeLine(quint32 number) {
  *LineAt(number) = TFichierLine();
  m_freeLines.push_back(number);
}

// Ties of the key fall to the sort text, then to the path, so only lines with the same path can be
// equal. Bisect relies on this to find one exact line. The sort text is asked for only after a
// tie.
bool TFichierOrder::Less(const TFichierLine &a, const TFichierLine &b) const {
  int c = CompareKeys(a, b);
  if (c == 0)
    c = a.Entry->GetSortKey(m_order).compare(b.Entry->GetSortKey(m_order));
  if (c == 0)
    c = a.Entry->Path.compare(b.Entry->Path);
  return c < 0;
}

// Finds the last block starting at or before the index: with starts 0, 256 and 600, index 256 is
// {1, 0}. The index must be from 0 to the count less one, and no block may be empty, or two starts
// would be equal.
std::pair<int, int> TFichierOrder::Locate(int index) const {
  const auto it = std::upper_bound(m_starts.begin(), m_starts.end(), index);
  const int block = int(it - m_starts.begin()) - 1;
  return {block, index - m_starts[block]};
}

// Returns the block and the place in it of the first line that does not sort before `line`. When
// all lines do, the place is one past the end of the last block, so callers must check it before
// reading there.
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

// Trusts the starts before `block` and rebuilds the rest, so it must be given the first block
// whose size or position changed.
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
  // The total moves only on a real change; selecting a selected line again must not count it
  // twice.
  if (line.Selected != selected) {
    line.Selected = selected;
    m_selected += selected ? 1 : -1;
  }
}

void TFichierOrder::setAllSelected(bool selected) {
  for (Block &block : m_blocks)
    for (TFichierLine *line : block)
      line->Selected = selected;
  m_selected = selected ? m_count : 0;
}

// Only records the order. Lines already listed are neither sorted again nor added to or taken from
// the path table, so a new key belongs to an empty list.
void TFichierOrder::SetOrder(const QString &key) {
  if (m_order.Key == key)
    return;
  m_order.Key = key;
  m_row = FindSortOrder(key);
}

bool TFichierOrder::PlacedByPath() const { return m_row && IsPathOrder(*m_row); }

int TFichierOrder::SamePathAt(const TFichierLine &line) const {
  if (m_blocks.empty())
    return -1;
  const auto [b, i] = Bisect(line);
  if (std::size_t(i) >= m_blocks[b].size() || m_blocks[b][i]->Entry->Path != line.Entry->Path)
    return -1;
  return m_starts[b] + i;
}

TFichierLine *TFichierOrder::MakeLine(std::shared_ptr<TAbstractListFichier> entry, TListKey key, bool selected,
                                      quint32 &number) {
  // The order comes first because the prefix is read through m_row, and NameStart must also be set
  // before PrefixOf, which finds the lead with it.
  SetOrder(key.Order);
  TFichierLine *line = NewLine(number);
  line->Entry = std::move(entry);
  line->Collated = std::move(key.Collated);
  line->NameStart = quint32(NameStartOf(line->Entry->Path));
  line->Prefix = PrefixOf(*line, m_row, m_keys.Weights());
  line->Selected = selected;
  return line;
}

int TFichierOrder::Place(TFichierLine *line, quint32 number, std::pair<int, int> at) {
  auto [b, i] = at;
  if (m_blocks.empty()) {
    m_blocks.emplace_back();
    m_blocks.back().reserve(kBlockSize + 1);
  }
  m_blocks[b].insert(m_blocks[b].begin() + i, line);
  // The 513th line splits the block into 256 and 257. The index returned at the end still holds:
  // place 300 counted from the old start is now place 44 of the upper block.
  if (m_blocks[b].size() > kBlockSize) {
    // Both halves keep room for a full block, and no more.
    Block upper;
    upper.reserve(kBlockSize + 1);
    upper.insert(upper.end(), m_blocks[b].begin() + kBlockSize / 2, m_blocks[b].end());
    m_blocks[b].resize(kBlockSize / 2);
    m_blocks.insert(m_blocks.begin() + b + 1, std::move(upper));
  }
  RecountFrom(b);
  ++m_count;
  if (line->Selected)
    ++m_selected;
  // Comes after the count is raised, because AddPath sizes the table by a count that includes the
  // new line.
  if (!PlacedByPath())
    AddPath(number, HashOfPath(line->Entry->Path));
  return m_starts[b] + i;
}

int TFichierOrder::insert(std::shared_ptr<TAbstractListFichier> entry, TListKey key, bool selected) {
  quint32 number = 0;
  TFichierLine *line = MakeLine(std::move(entry), std::move(key), selected, number);
  return Place(line, number, Bisect(*line));
}

// Lists an entry in place of any line with the same path. `removed` gets the row that line had, or
// -1; in an order not made from the path this is its row before the insertion, and the new line
// may land elsewhere.
int TFichierOrder::insertReplacing(std::shared_ptr<TAbstractListFichier> entry, TListKey key, bool selected,
                                   int &removed) {
  SetOrder(key.Order);
  removed = -1;
  if (!PlacedByPath()) {
    removed = indexOfPath(entry->Path);
    if (removed >= 0)
      removeAt(removed);
    return insert(std::move(entry), std::move(key), selected);
  }
  quint32 number = 0;
  TFichierLine *line = MakeLine(std::move(entry), std::move(key), selected, number);
  const auto [b, i] = Bisect(*line);
  // A listed line with this path has the same key: it sits where the new line would go, and
  // the new line takes its place.
  if (!m_blocks.empty() && std::size_t(i) < m_blocks[b].size() && m_blocks[b][i]->Entry->Path == line->Entry->Path) {
    // The new content moves into the listed line's storage, so the block's pointer and the count
    // stay as they are. Only the selected total may change, by -1, 0 or 1, and the spare line is
    // given back.
    TFichierLine &listed = *m_blocks[b][i];
    m_selected += (line->Selected ? 1 : 0) - (listed.Selected ? 1 : 0);
    listed = std::move(*line);
    FreeLine(number);
    removed = m_starts[b] + i;
    return removed;
  }
  return Place(line, number, {b, i});
}

TFichierLine *TFichierOrder::LineAt(quint32 number) const {
  --number;
  return &m_chunks[number / kChunkLines][number % kChunkLines];
}

// Searches the chunks for the one whose storage holds the pointer, newest first; 0 means the line
// is in none of them.
quint32 TFichierOrder::NumberOf(const TFichierLine *line) const {
  for (std::size_t c = m_chunks.size(); c-- > 0;) {
    const TFichierLine *first = m_chunks[c].get();
    if (line >= first && line < first + kChunkLines)
      return quint32(c * kChunkLines + std::size_t(line - first) + 1);
  }
  return 0;
}

// Probes from the hash's slot to the first empty one. That ends because AddPath keeps at least a
// quarter of the table free. Hashes are compared first, so texts are read only when they agree.
TFichierLine *TFichierOrder::FindPath(const QString &path, quint32 hash) const {
  if (m_paths.empty())
    return nullptr;
  const std::size_t mask = m_paths.size() - 1;
  for (std::size_t slot = hash & mask; m_paths[slot].Line; slot = (slot + 1) & mask) {
    if (m_paths[slot].Hash != hash)
      continue;
    TFichierLine *line = LineAt(m_paths[slot].Line);
    if (line->Entry->Path == path)
      return line;
  }
  return nullptr;
}

void TFichierOrder::PlacePath(quint32 number, quint32 hash) {
  const std::size_t mask = m_paths.size() - 1;
  std::size_t slot = hash & mask;
  while (m_paths[slot].Line)
    slot = (slot + 1) & mask;
  m_paths[slot] = PathSlot{number, hash};
}

// Grows before the table would be over three quarters full: 48 lines fit in 64 slots, the 49th
// makes it 128. Sizes are 64 doubled, so the size less one works as a mask. The kept hashes place
// the old lines again without reading their paths.
void TFichierOrder::AddPath(quint32 number, quint32 hash) {
  if (std::size_t(m_count) * 4 > m_paths.size() * 3) {
    std::vector<PathSlot> old(std::max<std::size_t>(64, m_paths.size() * 2));
    old.swap(m_paths);
    for (const PathSlot &slot : old)
      if (slot.Line)
        PlacePath(slot.Line, slot.Hash);
  }
  PlacePath(number, hash);
}

// The line must be in the table and its path unchanged since it was added: the first loop stops at
// its number only, not at an empty slot.
void TFichierOrder::RemovePath(quint32 number) {
  const TFichierLine *line = LineAt(number);
  const std::size_t mask = m_paths.size() - 1;
  std::size_t hole = HashOfPath(line->Entry->Path) & mask;
  while (m_paths[hole].Line != number)
    hole = (hole + 1) & mask;
  // Lines after the hole that would no longer be reached move back into it.
  for (std::size_t next = (hole + 1) & mask; m_paths[next].Line; next = (next + 1) & mask) {
    const std::size_t home = m_paths[next].Hash & mask;
    // A line moves when the hole lies between its home slot and where it sits, wrapping round the
    // end. With 64 slots, home 62, hole 63 and next 1, the distances are 3 and 2, so it moves;
    // with home 1 they are 0 and 2, and it stays.
    if (((next - home) & mask) >= ((next - hole) & mask)) {
      m_paths[hole] = m_paths[next];
      hole = next;
    }
  }
  m_paths[hole] = PathSlot();
}

std::shared_ptr<TAbstractListFichier> TFichierOrder::removeAt(int index) {
  const auto [b, i] = Locate(index);
  TFichierLine *line = m_blocks[b][i];
  m_blocks[b].erase(m_blocks[b].begin() + i);
  // An empty block would break Locate and Bisect, which reads each block's last line. If it was
  // the last block, RecountFrom merely shortens the starts.
  if (m_blocks[b].empty())
    m_blocks.erase(m_blocks.begin() + b);
  RecountFrom(std::min<int>(b, int(m_blocks.size())));
  --m_count;
  if (line->Selected)
    --m_selected;
  // The number and path slot are dealt with while the line still holds its entry, since RemovePath
  // hashes the entry's path.
  const quint32 number = NumberOf(line);
  if (!PlacedByPath())
    RemovePath(number);
  std::shared_ptr<TAbstractListFichier> entry = std::move(line->Entry);
  FreeLine(number);
  return entry;
}

// The blocks point into the chunks, so both go together. The order is kept for the next insertion.
void TFichierOrder::clear() {
  m_blocks.clear();
  m_starts.clear();
  m_paths.clear();
  m_chunks.clear();
  m_chunkUsed = 0;
  m_freeLines.clear();
  m_count = 0;
  m_selected = 0;
}

// In an order made from the path, a probe entry gets the key a listed line would have and is
// bisected for. In other orders the path says nothing about the place, so the table gives the line
// and bisecting for that line gives its row.
int TFichierOrder::indexOfPath(const QString &path) const {
  if (PlacedByPath()) {
    if (m_count == 0)
      return -1;
    auto probe = std::make_shared<TAbstractListFichier>();
    probe->SetPath(path);
    TFichierLine line;
    line.Collated = m_keys.Make(*probe, m_order).Collated;
    line.Entry = std::move(probe);
    // Keys of another kind (the locale changed since the lines were made) do not compare.
    if (line.Collated.isBytes() != at(0).Collated.isBytes() || !m_keys.SameKind(at(0).Collated)) {
      // Bisecting with a key that does not compare would miss listed lines, so every line's path
      // is checked instead and the first match is taken.
      int found = -1;
      forEach([&](int index, const TFichierLine &listed) {
        if (found < 0 && listed.Entry->Path == path)
          found = index;
      });
      return found;
    }
    line.NameStart = quint32(NameStartOf(path));
    line.Prefix = PrefixOf(line, m_row, m_keys.Weights());
    return SamePathAt(line);
  }
  const TFichierLine *line = FindPath(path, HashOfPath(path));
  if (!line)
    return -1;
  const auto [b, i] = Bisect(*line);
  return m_starts[b] + i;
}

int TFichierOrder::indexOf(const TAbstractListFichier *entry) const {
  if (!entry)
    return -1;
  const int index = indexOfPath(entry->Path);
  // An equal path is not enough: when the row found holds another object, the answer is -1.
  return index >= 0 && at(index).Entry.get() == entry ? index : -1;
}

// Zero falls through to the last text. With 3 of 10 selected the first one reads "3 fichiers
// sélectionnés sur 10" unless a translation replaces it.
QString CountsHint(int selected, int count) {
  if (selected >= 2)
    return QCoreApplication::translate("TFichierListbox", "%1 fichiers sélectionnés sur %2").arg(selected).arg(count);
  if (selected == 1)
    return QCoreApplication::translate("TFichierListbox", "Un fichier sélectionné sur %1").arg(count);
  return QCoreApplication::translate("TFichierListbox", "Aucun fichier sélectionné sur %1").arg(count);
}
