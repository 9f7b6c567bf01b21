#pragma once
// TDropFileSourceW: drags a list of files out of the program into other programs (a file
// manager, a mail client, an editor) through Qt's drag and drop, as `text/uri-list`.
//
// Files are not rendered before a target asks for them: the first time a target reads the data,
// OnDrop runs (so its owner can fill Files, as the file list does with its selected entries),
// and the data is then built from Files. RunDrag returns once the drag is over.

#include "widgets/dropsourceformats.h"

#include <QMimeData>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class QWidget;

class TDropFileSourceW : public QObject {
  Q_OBJECT

public:
  explicit TDropFileSourceW(QObject *parent = nullptr);

  // The files dragged, and the names their copies should take at the target (optional).
  QStringList Files;
  QStringList MappedNames;
  // The effects the drag allows; copy only by default.
  TDragTypes Dragtypes = DragTypeBit(dtCopy);
  // Called when the target asks for the data; may fill Files, may refuse by setting its flag false.
  std::function<void(TDragType dragType, bool &continueDrop)> OnDrop;
  // The last effect a target reported.
  quint32 LastEffect = 0;

  // Runs the drag from `source` until the user drops or cancels.
  TDropResult RunDrag(QWidget *source);
  // The data a drag offers: `text/uri-list` of Files, filled through OnDrop on first read.
  QMimeData *MakeMimeData();
  // Called by the data on its first read; answers whether the drop goes on.
  bool PrepareDrop();

private:
  bool m_prepared = false;
  bool m_accepted = false;
};

// Data whose file list is asked for only when a target reads it.
class TFileMimeData : public QMimeData {
  Q_OBJECT

public:
  explicit TFileMimeData(TDropFileSourceW *source) : m_source(source) {}
  QStringList formats() const override;
  bool hasFormat(const QString &mimeType) const override;

protected:
  QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
  QPointer<TDropFileSourceW> m_source;
};
