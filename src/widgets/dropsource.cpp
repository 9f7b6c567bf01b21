/*
 * Drags files out through QDrag while putting off the file list until a target reads it. RunDrag
 * offers a TFileMimeData that points back to its source; the first read calls PrepareDrop, which
 * asks QueryContinueDrag and so runs OnDrop, and the URLs are then built from Files. LastEffect
 * carries the target's reported action into that decision.
 */
#include "widgets/dropsource.h"

#include "core/localfile.h"

#include <QDrag>
#include <QUrl>
#include <QWidget>

namespace {
const QString kUriList = QStringLiteral("text/uri-list");

Qt::DropActions ActionsOf(TDragTypes types) {
  Qt::DropActions actions;
  if (types & DragTypeBit(dtCopy))
    actions |= Qt::CopyAction;
  if (types & DragTypeBit(dtMove))
    actions |= Qt::MoveAction;
  if (types & DragTypeBit(dtLink))
    actions |= Qt::LinkAction;
  return actions;
}

quint32 EffectOf(Qt::DropAction action) {
  switch (action) {
    case Qt::CopyAction: return kDropEffectCopy;
    case Qt::MoveAction:
    case Qt::TargetMoveAction: return kDropEffectMove;
    case Qt::LinkAction: return kDropEffectLink;
    default: return 0;
  }
}
} // namespace

TDropFileSourceW::TDropFileSourceW(QObject *parent) : QObject(parent) {}

QMimeData *TDropFileSourceW::MakeMimeData() {
  m_prepared = false;
  m_accepted = false;
  return new TFileMimeData(this);
}

bool TDropFileSourceW::PrepareDrop() {
  if (m_prepared)
    return m_accepted;
  // Set before OnDrop runs, so repeated reads, even one made inside OnDrop, do not run it again.
  // The answer holds until MakeMimeData resets it.
  m_prepared = true;
  // The target is reading the data: the drop is under way with the effect it reported.
  const quint32 effect = LastEffect ? LastEffect : kDropEffectCopy;
  // A key state of 0 means both buttons are up, which takes the release branch.
  const qint32 answer = QueryContinueDrag(false, 0, effect, Dragtypes, OnDrop);
  m_accepted = answer == kDragDropS_Drop;
  return m_accepted;
}

TDropResult TDropFileSourceW::RunDrag(QWidget *source) {
  LastEffect = 0;
  auto *drag = new QDrag(source);
  // QDrag takes ownership of the data.
  drag->setMimeData(MakeMimeData());
  connect(drag, &QDrag::actionChanged, this, [this](Qt::DropAction action) { LastEffect = EffectOf(action); });
  const Qt::DropActions allowed = ActionsOf(Dragtypes);
  const Qt::DropAction done = drag->exec(allowed, Qt::CopyAction);
  if (done == Qt::IgnoreAction)
    return drCancelled;
  LastEffect = EffectOf(done);
  return DropResultOf(kDragDropS_Drop, LastEffect, Dragtypes);
}

// Listing the formats does not call PrepareDrop, so a target can inspect them without triggering
// OnDrop.
QStringList TFileMimeData::formats() const { return {kUriList}; }

bool TFileMimeData::hasFormat(const QString &mimeType) const { return mimeType == kUriList; }

QVariant TFileMimeData::retrieveData(const QString &mimeType, QMetaType type) const {
  Q_UNUSED(type);
  if (mimeType != kUriList || !m_source || !m_source->PrepareDrop())
    return QVariant();
  QList<QVariant> urls;
  for (const QString &file : std::as_const(m_source->Files))
    urls.append(LocalFileUrl(file));
  return urls;
}
