/*
 * Decides how a file drag goes on and ends, and builds the byte blocks for its clipboard formats.
 * QueryContinueDrag answers each step of the loop and DropResultOf turns the final answer and
 * effect into a result. RenderFileFormat checks the names and picks a block builder, and the
 * builders share the little-endian helpers below. The functions keep no state between calls.
 */
#include "widgets/dropsourceformats.h"

#include "core/text.h"

#include <QtEndian>

namespace {

void AppendU32(QByteArray &out, quint32 v) {
  char b[4];
  qToLittleEndian(v, b);
  out.append(b, 4);
}

// Low byte first: the euro sign, U+20AC, becomes AC 20. A character outside the basic plane goes
// out as its two surrogate units.
void AppendUtf16(QByteArray &out, const QString &s) {
  for (const QChar c : s) {
    const char16_t u = c.unicode();
    out.append(char(u & 0xFF));
    out.append(char(u >> 8));
  }
  out.append(2, '\0');
}

} // namespace

quint32 EffectsOf(TDragTypes types) {
  quint32 effects = 0;
  if (types & DragTypeBit(dtCopy))
    effects |= kDropEffectCopy;
  if (types & DragTypeBit(dtMove))
    effects |= kDropEffectMove;
  if (types & DragTypeBit(dtLink))
    effects |= kDropEffectLink;
  return effects;
}

qint32 QueryContinueDrag(bool escapePressed, quint32 keyState, quint32 lastEffect, TDragTypes allowed,
                         const std::function<void(TDragType, bool &continueDrop)> &onDrop) {
  if (escapePressed)
    return kDragDropS_Cancel;
  if (keyState & (kKeyStateLeftButton | kKeyStateRightButton))
    return kS_OK;
  TDragType type;
  if (lastEffect & kDropEffectCopy)
    type = dtCopy;
  else if (lastEffect & kDropEffectMove)
    type = dtMove;
  else if (lastEffect & kDropEffectLink)
    type = dtLink;
  else
    return kDragDropS_Cancel;
  // The type is picked before it is checked: effect 3 (copy and move) with just move allowed picks
  // copy and is refused, with no fallback to move.
  if (!(allowed & DragTypeBit(type)))
    return kDragDropS_Cancel;
  bool continueDrop = true;
  if (onDrop)
    onDrop(type, continueDrop);
  return continueDrop ? kDragDropS_Drop : kDragDropS_Cancel;
}

TDropResult DropResultOf(qint32 loopResult, quint32 effect, TDragTypes allowed) {
  if (loopResult == kE_OutOfMemory)
    return drNoMemory;
  if (loopResult == kDragDropS_Cancel)
    return drCancelled;
  if (loopResult != kDragDropS_Drop)
    return drFailed;
  // Here the allowed set is applied first, so effect 3 with just move allowed leaves 2 and gives
  // drMoved. A drop with no allowed effect left counts as cancelled.
  const quint32 shared = effect & EffectsOf(allowed);
  if (!shared)
    return drCancelled;
  if (shared & kDropEffectCopy)
    return drCopied;
  if (shared & kDropEffectMove)
    return drMoved;
  return drLinked;
}

QString FileFormatName(TFileFormat format) {
  switch (format) {
    case TFileFormat::FileDrop: return QStringLiteral("CF_HDROP");
    case TFileFormat::ShellIdList: return QStringLiteral("Shell IDList Array");
    case TFileFormat::PreferredDropEffect: return QStringLiteral("Preferred DropEffect");
    case TFileFormat::FileNameMap: return QStringLiteral("FileNameMap");
    case TFileFormat::FileNameMapW: return QStringLiteral("FileNameMapW");
  }
  return QString();
}

QByteArray DropFilesBlock(const QStringList &files) {
  QByteArray out;
  // The header is five 4-byte integers, so the names begin at byte 20, right after it.
  AppendU32(out, 20);
  AppendU32(out, 0);
  AppendU32(out, 0);
  AppendU32(out, 0);
  AppendU32(out, 0xFFFFFFFFu);
  out.append(FileNameMapWBlock(files));
  return out;
}

QByteArray FileNameMapWBlock(const QStringList &names) {
  QByteArray out;
  for (const QString &name : names)
    AppendUtf16(out, name);
  // Ends the list: "a" and "b" take 4 bytes each with their zero units, and this makes 10. An
  // empty list is just these two bytes.
  out.append(2, '\0');
  return out;
}

QByteArray FileNameMapBlock(const QStringList &names) {
  QByteArray out;
  for (const QString &name : names) {
    out.append(encodeCp1252(name));
    out.append('\0');
  }
  out.append('\0');
  return out;
}

QByteArray ShellIdListBlock(const QList<QByteArray> &itemIdLists) {
  const quint32 n = quint32(itemIdLists.size());
  QByteArray out;
  AppendU32(out, n);
  // The count, the parent offset and n item offsets make n + 2 integers. For two files the parent
  // list is at 16 and the first item list at 18, past the parent's two zero bytes; if that one is
  // 10 bytes long, the second is at 28.
  const quint32 parent = (n + 2) * 4;
  AppendU32(out, parent);
  quint32 offset = parent + 2;
  for (const QByteArray &list : itemIdLists) {
    AppendU32(out, offset);
    offset += quint32(list.size());
  }
  out.append(2, '\0');
  for (const QByteArray &list : itemIdLists)
    out.append(list);
  return out;
}

QByteArray PreferredDropEffectBlock(quint32 effect) {
  QByteArray out;
  AppendU32(out, effect);
  return out;
}

TRenderedFormat RenderFileFormat(TFileFormat format, const QStringList &files, const QStringList &mappedNames,
                                 quint32 lastEffect) {
  TRenderedFormat r;
  if (files.isEmpty()) {
    r.Result = kE_Unexpected;
    return r;
  }
  // Names pair with files by position, so the counts must match. Files is not empty here, so
  // missing names count as unmapped.
  const bool mapped = mappedNames.size() == files.size();
  r.Result = kS_OK;
  switch (format) {
    case TFileFormat::FileDrop: r.Data = DropFilesBlock(files); return r;
    case TFileFormat::FileNameMap:
      if (mapped) {
        r.Data = FileNameMapBlock(mappedNames);
        return r;
      }
      // Leaves the switch for the kDV_E_FormatEtc answer, with Data still empty.
      break;
    case TFileFormat::FileNameMapW:
      if (mapped) {
        r.Data = FileNameMapWBlock(mappedNames);
        return r;
      }
      break;
    case TFileFormat::ShellIdList: r.Result = kE_OutOfMemory; return r;
    case TFileFormat::PreferredDropEffect: r.Data = PreferredDropEffectBlock(lastEffect); return r;
  }
  r.Result = kDV_E_FormatEtc;
  return r;
}
