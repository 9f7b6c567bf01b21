#pragma once
// The list's sort orders in one table: the text that names each order (TSortIndex::Key), the
// entry key it sorts by and who makes that key, and whether the key is made from the path
// alone. Whatever needs to know an order's kind reads it here: the entries' GetSortKey, the
// key maker (TKeyMaker), the sorted store (TFichierOrder) and the opening worker.
//
// The rule behind the orders made from the path: the list does not hold their keys nor ask the
// entry for them; it reads them from the entry's path as it compares (TFichierOrder's derived
// and weighed keys), following the row's Lead and PathFollows. So the text such a key stands for
// must be, byte for byte, what TAbstractListFichier's key maker of that row gives, for every
// entry of every class: entry classes must not override GetSortKey for the path orders.
// TSRFichier's GetSortKey adds the orders read from the file's data and passes the path orders
// to its base; it is final, so no class below it can give a path order a key of its own.

#include "filelist/fichier.h"

#include <QStringView>

#include <array>
#include <string_view>

// The orders, in the table's order.
enum class TSortOrder : quint8 { Alpha, Taille, Modify, Extension, Path };

// What a key made from the path alone begins with, lower-cased (letters A to Z for an ASCII
// text, full Unicode otherwise); None for the orders read from the file's data.
enum class TPathLead : quint8 { None, Name, Extension, WholePath };

struct TSortOrderRow {
  TSortOrder Order;
  std::u16string_view Key; // the TSortIndex::Key that names the order, compared exactly
  TPathLead Lead;
  bool PathFollows; // the exact path follows the lead
  // The entry's key maker: for a path order one of the path's keys, for the others one of the
  // file's data (the size or the date first, then the path's lower case).
  QString (TAbstractListFichier::*PathKey)() const;
  QString (TSRFichier::*DataKey)() const;
};

inline constexpr std::array<TSortOrderRow, 5> kSortOrders{{
    {TSortOrder::Alpha, u"alpha", TPathLead::Name, true, &TAbstractListFichier::AlphaKey, nullptr},
    {TSortOrder::Taille, u"taille", TPathLead::None, false, nullptr, &TSRFichier::SizeKey},
    {TSortOrder::Modify, u"modify", TPathLead::None, false, nullptr, &TSRFichier::DateKey},
    {TSortOrder::Extension, u"extension", TPathLead::Extension, true, &TAbstractListFichier::ExtKey, nullptr},
    {TSortOrder::Path, u"path", TPathLead::WholePath, false, &TAbstractListFichier::PathKey, nullptr},
}};

// Whether the order's keys are made from the path alone.
constexpr bool IsPathOrder(const TSortOrderRow &row) { return row.Lead != TPathLead::None; }

namespace sortorders_detail {
constexpr bool RowsInPlace() {
  for (std::size_t i = 0; i < kSortOrders.size(); ++i)
    if (kSortOrders[i].Order != TSortOrder(i))
      return false;
  return true;
}
constexpr bool KeysDistinct() {
  for (std::size_t i = 0; i < kSortOrders.size(); ++i)
    for (std::size_t j = i + 1; j < kSortOrders.size(); ++j)
      if (kSortOrders[i].Key == kSortOrders[j].Key)
        return false;
  return true;
}
// A path order's key is made by a path key maker, the others' by a data key maker, never both.
constexpr bool OneMakerEach() {
  for (const TSortOrderRow &row : kSortOrders)
    if ((row.PathKey != nullptr) != IsPathOrder(row) || (row.DataKey != nullptr) == IsPathOrder(row))
      return false;
  return true;
}
// The lead and the tail the list reads from the path are those of the row's key maker:
// AlphaKey is the name's lower case then the path, ExtKey the extension's then the path,
// PathKey the path's lower case alone.
constexpr bool LayoutsOfTheMakers() {
  for (const TSortOrderRow &row : kSortOrders) {
    switch (row.Lead) {
      case TPathLead::Name:
        if (row.PathKey != &TAbstractListFichier::AlphaKey || !row.PathFollows)
          return false;
        break;
      case TPathLead::Extension:
        if (row.PathKey != &TAbstractListFichier::ExtKey || !row.PathFollows)
          return false;
        break;
      case TPathLead::WholePath:
        if (row.PathKey != &TAbstractListFichier::PathKey || row.PathFollows)
          return false;
        break;
      case TPathLead::None:
        if (row.PathFollows)
          return false;
        break;
    }
  }
  return true;
}
} // namespace sortorders_detail

static_assert(sortorders_detail::RowsInPlace(), "each order sits at the place of its enumerator");
static_assert(sortorders_detail::KeysDistinct(), "each order has a name of its own");
static_assert(sortorders_detail::OneMakerEach(), "a path order's key comes from the path, the others' from the data");
static_assert(sortorders_detail::LayoutsOfTheMakers(), "the key read from the path is the one its maker gives");

// The row whose Key is exactly `key` (letter case counts); null for any other text.
inline const TSortOrderRow *FindSortOrder(QStringView key) {
  for (const TSortOrderRow &row : kSortOrders)
    if (key.size() == qsizetype(row.Key.size()) && key == QStringView(row.Key.data(), qsizetype(row.Key.size())))
      return &row;
  return nullptr;
}

inline const TSortOrderRow &SortOrderRow(TSortOrder order) { return kSortOrders[std::size_t(order)]; }

// The TSortIndex constant of an order (siAlpha ... siPath).
inline const TSortIndex &SortIndexOf(TSortOrder order) {
  switch (order) {
    case TSortOrder::Alpha: return siAlpha;
    case TSortOrder::Taille: return siTaille;
    case TSortOrder::Modify: return siModify;
    case TSortOrder::Extension: return siExtension;
    case TSortOrder::Path: break;
  }
  return siPath;
}
