/*
 * Stacks radio buttons whose group ids are their list positions, so the checked id serves as the
 * index, -1 meaning none.
 */
#include "print/radiogroup.h"

#include <QRadioButton>
#include <QVBoxLayout>

TRadioGroup::TRadioGroup(const QString &caption, const QStringList &items, QWidget *parent)
    : QGroupBox(caption, parent) {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, caption.isEmpty() ? 4 : 2, 4, 4);
  layout->setSpacing(0);
  for (int i = 0; i < items.size(); ++i) {
    auto *button = new QRadioButton(items[i], this);
    m_group.addButton(button, i);
    layout->addWidget(button);
  }
  connect(&m_group, &QButtonGroup::idClicked, this, [this] { emit Click(); });
}

void TRadioGroup::SetItemIndex(int index) {
  if (index == ItemIndex())
    return;
  if (QAbstractButton *b = m_group.button(index)) {
    b->setChecked(true);
  } else if (QAbstractButton *checked = m_group.checkedButton()) {
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // while the selection is cleared.
    m_group.setExclusive(false);
    checked->setChecked(false);
    m_group.setExclusive(true);
  }
  emit Click();
}
