#pragma once
// What assistive technology (screen readers, through AT-SPI) learns of the file list: the list
// box paints its lines itself, so Qt knows nothing of them; this interface shows the box as a
// list whose children are its lines, each with the file's name, its full path as description,
// and whether it is selected and current. The box calls InstallFichierListboxAccessible when it
// is made.

#include <QAccessibleWidget>
#include <QHash>

class TFichierListbox;

// Registers the interface with Qt's accessibility (once; later calls do nothing).
void InstallFichierListboxAccessible();

// The list box as a list. Its children are made on demand and kept until the lines change.
class TFichierListboxAccessible : public QAccessibleWidget {
public:
  explicit TFichierListboxAccessible(TFichierListbox *list);
  ~TFichierListboxAccessible() override;

  QString text(QAccessible::Text t) const override;
  QAccessible::State state() const override;
  int childCount() const override;
  QAccessibleInterface *child(int index) const override;
  int indexOfChild(const QAccessibleInterface *child) const override;
  QAccessibleInterface *childAt(int x, int y) const override;
  QAccessibleInterface *focusChild() const override;

  TFichierListbox *list() const;
  // The rectangle of line `row` on the screen; empty when it is scrolled out of sight.
  QRect lineRect(int row) const;

private:
  // Forgets the children made so far: their lines may have moved or gone.
  void dropChildren();
  void activeChanged();

  mutable QHash<int, QAccessible::Id> m_children;
};
