// The file list box for assistive technology: the box as a list, its lines as list items.
#include "filelist/fichierlistboxaccess.h"

#include "filelist/fichierlistbox.h"

#include <QScrollBar>

namespace {

// One line of the list. It asks the box for everything at the time it is asked, so it never
// holds an entry of its own.
class LineAccessible : public QAccessibleInterface {
public:
  LineAccessible(TFichierListboxAccessible *parent, int row) : m_parent(parent), m_row(row) {}

  bool isValid() const override { return m_parent->isValid() && m_row < m_parent->list()->count(); }
  QObject *object() const override { return nullptr; }
  QWindow *window() const override { return m_parent->window(); }
  QAccessibleInterface *parent() const override { return m_parent; }
  QAccessibleInterface *child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface *) const override { return -1; }
  QAccessibleInterface *childAt(int, int) const override { return nullptr; }
  QAccessible::Role role() const override { return QAccessible::ListItem; }
  void setText(QAccessible::Text, const QString &) override {}

  QString text(QAccessible::Text t) const override {
    const auto entry = m_parent->list()->entryAt(m_row);
    if (!entry)
      return {};
    switch (t) {
      case QAccessible::Name: return entry->Name();
      case QAccessible::Description: return entry->Path;
      default: return {};
    }
  }

  QRect rect() const override { return m_parent->lineRect(m_row); }

  QAccessible::State state() const override {
    QAccessible::State s;
    const TFichierListbox *list = m_parent->list();
    if (m_row >= list->count()) {
      s.invalid = true;
      return s;
    }
    s.selectable = true;
    s.focusable = true;
    s.multiSelectable = true;
    s.selected = list->isSelected(m_row);
    // The current line is the list's active element; it has the focus when the list has it.
    const bool current = list->ItemIndex() == m_row;
    s.active = current;
    s.focused = current && list->hasFocus();
    s.invisible = rect().isEmpty();
    s.offscreen = s.invisible;
    return s;
  }

  int row() const { return m_row; }

private:
  TFichierListboxAccessible *m_parent;
  int m_row;
};

QAccessibleInterface *makeListAccessible(const QString &className, QObject *object) {
  if (className == QLatin1String("TFichierListbox"))
    if (auto *list = qobject_cast<TFichierListbox *>(object))
      return new TFichierListboxAccessible(list);
  return nullptr;
}

} // namespace

void InstallFichierListboxAccessible() {
  static const bool installed = [] {
    QAccessible::installFactory(makeListAccessible);
    return true;
  }();
  Q_UNUSED(installed);
}

TFichierListboxAccessible::TFichierListboxAccessible(TFichierListbox *list)
    : QAccessibleWidget(list, QAccessible::List) {
  // Lines come, go and move with every count report; the current line changes with the active
  // entry. Both are told to assistive technology as they happen.
  QObject::connect(list, &TFichierListbox::CountsChange, list, [list] {
    if (QAccessibleInterface *self = QAccessible::queryAccessibleInterface(list)) {
      static_cast<TFichierListboxAccessible *>(self)->dropChildren();
      QAccessibleEvent event(list, QAccessible::SelectionWithin);
      QAccessible::updateAccessibility(&event);
    }
  });
  QObject::connect(list, &TFichierListbox::ActiveChange, list, [list] {
    if (QAccessibleInterface *self = QAccessible::queryAccessibleInterface(list))
      static_cast<TFichierListboxAccessible *>(self)->activeChanged();
  });
}

TFichierListboxAccessible::~TFichierListboxAccessible() { dropChildren(); }

TFichierListbox *TFichierListboxAccessible::list() const { return static_cast<TFichierListbox *>(object()); }

void TFichierListboxAccessible::dropChildren() {
  for (const QAccessible::Id id : std::as_const(m_children))
    QAccessible::deleteAccessibleInterface(id);
  m_children.clear();
}

void TFichierListboxAccessible::activeChanged() {
  const int row = list()->ItemIndex();
  if (row < 0 || !list()->hasFocus())
    return;
  // Reported as the child it is, so that a screen reader reads the line that became current.
  QAccessibleEvent event(this, QAccessible::Focus);
  event.setChild(row);
  QAccessible::updateAccessibility(&event);
}

QString TFichierListboxAccessible::text(QAccessible::Text t) const {
  QString answer = QAccessibleWidget::text(t);
  // Unnamed, the list is known by its hint, which counts its lines.
  if (answer.isEmpty() && t == QAccessible::Name)
    answer = list()->toolTip();
  return answer;
}

QAccessible::State TFichierListboxAccessible::state() const {
  QAccessible::State s = QAccessibleWidget::state();
  s.multiSelectable = true;
  return s;
}

int TFichierListboxAccessible::childCount() const { return list()->count(); }

QAccessibleInterface *TFichierListboxAccessible::child(int index) const {
  if (index < 0 || index >= list()->count())
    return nullptr;
  if (const QAccessible::Id id = m_children.value(index))
    return QAccessible::accessibleInterface(id);
  auto *line = new LineAccessible(const_cast<TFichierListboxAccessible *>(this), index);
  m_children.insert(index, QAccessible::registerAccessibleInterface(line));
  return line;
}

int TFichierListboxAccessible::indexOfChild(const QAccessibleInterface *child) const {
  const auto *line = dynamic_cast<const LineAccessible *>(child);
  return line && line->parent() == this ? line->row() : -1;
}

QAccessibleInterface *TFichierListboxAccessible::childAt(int x, int y) const {
  const TFichierListbox *box = list();
  const QPoint inViewport = box->viewport()->mapFromGlobal(QPoint(x, y));
  if (!box->viewport()->rect().contains(inViewport))
    return nullptr;
  const int row = box->verticalScrollBar()->value() + inViewport.y() / TFichierListbox::kItemHeight;
  return child(row);
}

QAccessibleInterface *TFichierListboxAccessible::focusChild() const {
  return list()->hasFocus() ? child(list()->ItemIndex()) : nullptr;
}

QRect TFichierListboxAccessible::lineRect(int row) const {
  const TFichierListbox *box = list();
  const QWidget *viewport = box->viewport();
  const int top = (row - box->verticalScrollBar()->value()) * TFichierListbox::kItemHeight;
  const QRect line = QRect(0, top, viewport->width(), TFichierListbox::kItemHeight) & viewport->rect();
  if (line.isEmpty() || !box->isVisible())
    return {};
  return QRect(viewport->mapToGlobal(line.topLeft()), line.size());
}
