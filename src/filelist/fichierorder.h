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
// block; a line is found by bisection, a path by a hash.

#include "filelist/fichier.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QHash>

#include <memory>
#include <optional>
#include <vector>

// The collated form of a sort key: the collator's own sort key, or, for the C locale, whose
// sort key is the text's UTF-8 bytes compared byte by byte, those same bytes held in a buffer of
// their own size (the collator's copy reserves three bytes per character). Keys compare only
// with keys of the same kind.
class TCollatedKey {
public:
  TCollatedKey() = default;
  explicit TCollatedKey(QCollatorSortKey key) : m_key(std::move(key)) {}
  explicit TCollatedKey(QByteArrayView utf8);
  TCollatedKey(TCollatedKey &&) noexcept = default;
  TCollatedKey &operator=(TCollatedKey &&) noexcept = default;

  explicit operator bool() const { return m_key || m_bytes; }
  bool isBytes() const { return bool(m_bytes); }
  // Negative, zero or positive as this key sorts before, with or after `other`.
  int compare(const TCollatedKey &other) const;

private:
  std::optional<QCollatorSortKey> m_key;
  std::unique_ptr<char[]> m_bytes; // NUL-terminated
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
  // Whether the keys it makes compare with those of `other`.
  bool SameKind(const TCollatedKey &key) const { return key.isBytes() == m_bytes; }

private:
  QCollator m_collator;
  bool m_bytes; // the C locale: keys are UTF-8 bytes
};

struct TFichierLine {
  std::shared_ptr<TAbstractListFichier> Entry;
  TCollatedKey Collated;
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
      for (const auto &line : block)
        visit(index++, *line);
  }

private:
  using Block = std::vector<std::unique_ptr<TFichierLine>>;
  bool Less(const TFichierLine &a, const TFichierLine &b) const;
  // Block and place in block of line `index`.
  std::pair<int, int> Locate(int index) const;
  // Block and place in block where `line` sits or would be inserted.
  std::pair<int, int> Bisect(const TFichierLine &line) const;
  void RecountFrom(int block);

  std::vector<Block> m_blocks;
  std::vector<int> m_starts; // index of the first line of each block
  QHash<QString, TFichierLine *> m_byPath;
  TSortIndex m_order; // the order the keys were made for (its Key only)
  int m_count = 0;
  int m_selected = 0;
};

// The list's hint for `selected` of `count` lines: "Aucun fichier sélectionné sur N",
// "Un fichier sélectionné sur N" or "S fichiers sélectionnés sur N".
QString CountsHint(int selected, int count);
