#pragma once
// The file drag source's decisions and data blocks, as plain functions.
//
// Other programs receive dragged files in five clipboard formats; their byte layouts (all
// integers little-endian, names in UTF-16 unless said otherwise) are built here so that they can
// be checked byte for byte and offered wherever the platform carries them. The drag loop itself
// (TDropFileSourceW, dropsource.h) runs through Qt and offers `text/uri-list`.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

enum TDragType { dtCopy = 0, dtMove = 1, dtLink = 2 };
// A set of drag types: bit (1 << type).
using TDragTypes = quint32;
constexpr TDragTypes DragTypeBit(TDragType t) { return 1u << t; }

enum TDropResult { drCopied = 0, drMoved = 1, drLinked = 2, drCancelled = 3, drNoMemory = 4, drFailed = 5 };

// Drop-effect bits.
inline constexpr quint32 kDropEffectCopy = 1;
inline constexpr quint32 kDropEffectMove = 2;
inline constexpr quint32 kDropEffectLink = 4;

// The effect bits a set of drag types allows.
quint32 EffectsOf(TDragTypes types);

// Answer codes of the drag protocol.
inline constexpr qint32 kS_OK = 0;
inline constexpr qint32 kDragDropS_Drop = 0x00040100;
inline constexpr qint32 kDragDropS_Cancel = 0x00040101;
inline constexpr qint32 kE_Unexpected = qint32(0x8000FFFF);
inline constexpr qint32 kE_OutOfMemory = qint32(0x8007000E);
inline constexpr qint32 kDV_E_FormatEtc = qint32(0x80040064);
inline constexpr qint32 kE_Fail = qint32(0x80004005);

// Key-state bits of the drag loop: left and right mouse buttons.
inline constexpr quint32 kKeyStateLeftButton = 1;
inline constexpr quint32 kKeyStateRightButton = 2;

// What the drop source tells the drag loop at each step: escape cancels; a button still down
// goes on; on release the drag type is copy, move or link after the last effect the target
// reported (in that order of preference), and the drop is refused when the effect has none of
// them or the type is not allowed. When it is not refused, `onDrop` (if set) may still refuse it
// by setting its flag false (and may fill the data meanwhile).
// Answers kS_OK (go on), kDragDropS_Drop or kDragDropS_Cancel.
qint32 QueryContinueDrag(bool escapePressed, quint32 keyState, quint32 lastEffect, TDragTypes allowed,
                         const std::function<void(TDragType, bool &continueDrop)> &onDrop);

// The outcome of a drag loop that answered `loopResult` with the final `effect`.
TDropResult DropResultOf(qint32 loopResult, quint32 effect, TDragTypes allowed);

// The five formats, in the order they are offered.
enum class TFileFormat { FileDrop, ShellIdList, PreferredDropEffect, FileNameMap, FileNameMapW };
QString FileFormatName(TFileFormat format);

// The file-drop block: a 20-byte header (names offset 20, drop point 0,0, non-client 0, wide
// names -1) then each name in UTF-16 with a zero unit, then one more zero unit.
QByteArray DropFilesBlock(const QStringList &files);
// Each name in UTF-16 with a zero unit, then one more zero unit.
QByteArray FileNameMapWBlock(const QStringList &names);
// Each name in Windows-1252 (characters it lacks become "?") with a zero byte, then one more.
QByteArray FileNameMapBlock(const QStringList &names);
// The shell's item-list array: count, parent offset, one offset per file, the parent's empty
// list (two zero bytes), then each file's item identifier list (which ends with its own two zero
// bytes) as given.
QByteArray ShellIdListBlock(const QList<QByteArray> &itemIdLists);
// One 32-bit effect value.
QByteArray PreferredDropEffectBlock(quint32 effect);

// One rendered format: the answer code and, on success, the block.
struct TRenderedFormat {
  qint32 Result = kDV_E_FormatEtc;
  QByteArray Data;
};

// Renders `format` for the files (and the names the copies should take at the target). Empty
// files: kE_Unexpected whatever the format. Name maps need as many names as files, else
// kDV_E_FormatEtc. Linux has no shell item identifier lists, so that format answers
// kE_OutOfMemory, as a path the shell cannot parse does.
TRenderedFormat RenderFileFormat(TFileFormat format, const QStringList &files, const QStringList &mappedNames,
                                 quint32 lastEffect);
