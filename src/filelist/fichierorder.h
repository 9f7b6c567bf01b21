#pragma once
// The list's lines in sorted order: one entry per line with its sort key, kept sorted without
// ever re-sorting, with a duplicate test by path and a selected flag per line.
//
// Keys compare with the user's locale, ignoring letter case (QCollator); keys that compare equal
// fall back on their exact text and then on the entry's exact path, so files whose paths differ
// only in letter case (two files on Linux) both get a line, always in the same order. A line
// keeps only the collated form of its key: the text is made again from the entry in the rare
// case of a tie.
//
// Lines live in blocks of a few hundred, so inserting or removing one line moves at most one
// block; a line is found by bisection. In the orders made from the path alone a path has one
// place, so it is found by bisection too; in the others, by a hash table of the lines.

#include "filelist/collationweights.h"
#include "filelist/fichier.h"

#include <QCollator>
#include <QCollatorSortKey>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// The collated form of a sort key: the collator's own sort key or, in the C locale, whose sort
// key is the text's UTF-8 bytes compared byte by byte, those bytes in a buffer of their own size
// (the collator's copy reserves three bytes per character). In the three orders made from the
// path alone ("alpha", "extension", "path") the key is not held at all when the path is made of
// common characters: the list reads it from the entry's path as it compares (a derived key),
// as bytes in the C locale when the path is ASCII, or by the collator's weights for each
// character (TCollationWeights) in other locales. Keys of the C locale (bytes and derived from
// the path) compare with one another; the others (the collator's and weighed) with one another.
class TCollatedKey {
public:
  TCollatedKey() = default;
  explicit TCollatedKey(QCollatorSortKey key);
  explicit TCollatedKey(QByteArrayView utf8);
  TCollatedKey(TCollatedKey &&other) noexcept : m_bits(std::exchange(other.m_bits, 0)) {}
  TCollatedKey &operator=(TCollatedKey &&other) noexcept;
  ~TCollatedKey();
  static TCollatedKey Derived();
  static TCollatedKey Weighed();

  explicit operator bool() const { return m_bits != 0; }
  // A key of the C locale (held as bytes or derived from the path).
  bool isBytes() const { return m_bits != 0 && (m_bits & kCollator) == 0 && m_bits != kWeighed; }
  // A key derived from the path (as bytes or weighed).
  bool isDerived() const { return m_bits == kDerived || m_bits == kWeighed; }
  bool isWeighed() const { return m_bits == kWeighed; }
  const char *bytes() const { return isBytes() && !isDerived() ? reinterpret_cast<const char *>(m_bits) : nullptr; }
  // Negative, zero or positive as this key sorts before, with or after `other`; neither key
  // derived.
  int compare(const TCollatedKey &other) const;

private:
  // One word: 0 (no key), kDerived, kWeighed, the address of the NUL-terminated bytes, or the
  // address of the collator's key with kCollator added (both addresses are from new, so
  // aligned, and neither is kDerived or kWeighed).
  static constexpr std::uintptr_t kDerived = 2;
  static constexpr std::uintptr_t kWeighed = 4;
  static constexpr std::uintptr_t kCollator = 1;
  const QCollatorSortKey *collatorKey() const {
    return reinterpret_cast<const QCollatorSortKey *>(m_bits & ~kCollator);
  }
  std::uintptr_t m_bits = 0;
};

// A sort key, as the list compares it (its text is the entry's GetSortKey for Order). Made by
// TKeyMaker, on any thread.
struct TListKey {
  TCollatedKey Collated;
  QString Order; // the TSortIndex::Key the key was made for
};

// Makes list keys for one thread (a QCollator may not be shared between threads).
class TKeyMaker {
public:
  TKeyMaker();
  TListKey Make(const TAbstractListFichier &entry, const TSortIndex &sortIndex) const;
  // Whether the order's keys are made from the path alone (its row in filelist/sortorders.h),
  // and the key of such an order for `path`.
  static bool FromPath(const TSortIndex &sortIndex);
  TListKey MakeForPath(const QString &path, const TSortIndex &sortIndex) const;
  // Whether the keys it makes compare with `key`.
  bool SameKind(const TCollatedKey &key) const {
    return key.isBytes() == m_bytes && (!key.isWeighed() || Weights() != nullptr);
  }
  // The collator's weights per character (see TCollatedKey); null in the C locale and where
  // the collator has none.
  const TCollationWeights *Weights() const;
  // Compares two key texts with the collator.
  int CompareTexts(const QString &a, const QString &b) const { return m_collator.compare(a, b); }

private:
  QCollator m_collator;
  bool m_bytes; // the C locale: keys are UTF-8 bytes
  mutable const TCollationWeights *m_weights = nullptr;
  mutable bool m_weightsRead = false;
};

struct TSortOrderRow;

struct TFichierLine {
  std::shared_ptr<TAbstractListFichier> Entry;
  TCollatedKey Collated;
  // A derived or C-locale key's first eight bytes (a weighed key's base weights), big-endian,
  // zeros after its end.
  quint64 Prefix = 0;
  quint32 NameStart = 0; // where the name starts in Entry->Path
  bool Selected = false;
};

class TFichierOrder {
public:
  TFichierOrder();
  ~TFichierOrder();
  TFichierOrder(const TFichierOrder &) = delete;
  TFichierOrder &operator=(const TFichierOrder &) = delete;

  int count() const { return m_count; }
  int selectedCount() const { return m_selected; }

  const TFichierLine &at(int index) const;
  const std::shared_ptr<TAbstractListFichier> &entryAt(int index) const { return at(index).Entry; }
  bool isSelected(int index) const { return at(index).Selected; }
  void setSelected(int index, bool selected);
  void setAllSelected(bool selected);

  // Inserts a line at its sorted place and answers that place. The path must not be listed, and
  // every line's key is made for the same order.
  int insert(std::shared_ptr<TAbstractListFichier> entry, TListKey key, bool selected);
  // The same for a path that may be listed already: that line leaves first, and `removed` is
  // the place it had (-1 when the path was not listed).
  int insertReplacing(std::shared_ptr<TAbstractListFichier> entry, TListKey key, bool selected, int &removed);
  // Removes line `index` and answers its entry.
  std::shared_ptr<TAbstractListFichier> removeAt(int index);
  void clear();

  // The line whose entry's Path is exactly `path`; -1 when none.
  int indexOfPath(const QString &path) const;
  // The line that carries `entry`; -1 when none.
  int indexOf(const TAbstractListFichier *entry) const;

  // Calls `visit(index, line)` for every line in order.
  template <class F>
  void forEach(F visit) const {
    int index = 0;
    for (const Block &block : m_blocks)
      for (const TFichierLine *line : block)
        visit(index++, *line);
  }

private:
  using Block = std::vector<TFichierLine *>;
  bool Less(const TFichierLine &a, const TFichierLine &b) const;
  int CompareKeys(const TFichierLine &a, const TFichierLine &b) const;
  void SetOrder(const QString &key);
  // In the orders made from the path alone a path has one place, found by bisection: no table
  // of paths is kept then.
  bool PlacedByPath() const;
  // The line at the place where `line` would go, when it carries the same path; -1 otherwise.
  int SamePathAt(const TFichierLine &line) const;
  // A line from the store's own chunks, and back.
  TFichierLine *NewLine(quint32 &number);
  // A new line for the entry, not yet placed; and its placing at `at` (block, place in block).
  TFichierLine *MakeLine(std::shared_ptr<TAbstractListFichier> entry, TListKey key, bool selected, quint32 &number);
  int Place(TFichierLine *line, quint32 number, std::pair<int, int> at);
  void FreeLine(quint32 number);
  // Block and place in block of line `index`.
  std::pair<int, int> Locate(int index) const;
  // Block and place in block where `line` sits or would be inserted.
  std::pair<int, int> Bisect(const TFichierLine &line) const;
  void RecountFrom(int block);
  // The table of paths: open addressing over the lines, by the hash of their path.
  TFichierLine *FindPath(const QString &path, quint32 hash) const;
  void AddPath(quint32 number, quint32 hash);
  void PlacePath(quint32 number, quint32 hash);
  void RemovePath(quint32 number);
  // Lines by number: 1 + their place in the chunks.
  TFichierLine *LineAt(quint32 number) const;
  quint32 NumberOf(const TFichierLine *line) const;

  std::vector<Block> m_blocks;
  std::vector<int> m_starts; // index of the first line of each block
  // The table of paths: a power of two slots, at most three quarters used, each the number of
  // a line (see LineAt; 0: free) and the hash of its path.
  struct PathSlot {
    quint32 Line = 0;
    quint32 Hash = 0;
  };
  std::vector<PathSlot> m_paths;
  // Lines live in chunks of the store's own, unused ones on a free list.
  std::vector<std::unique_ptr<TFichierLine[]>> m_chunks;
  std::size_t m_chunkUsed = 0; // lines handed out of the last chunk
  std::vector<quint32> m_freeLines;
  TKeyMaker m_keys;                     // makes the keys of paths looked up
  TSortIndex m_order;                   // the order the keys were made for (its Key only)
  const TSortOrderRow *m_row = nullptr; // its row in the table of orders; null for an unknown one
  int m_count = 0;
  int m_selected = 0;
};

// The list's hint for `selected` of `count` lines: "Aucun fichier sélectionné sur N",
// "Un fichier sélectionné sur N" or "S fichiers sélectionnés sur N".
QString CountsHint(int selected, int count);
