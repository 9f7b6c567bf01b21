#pragma once
// A framed group of radio buttons with a selected index. Choosing an item, by a click or from
// code, raises Click when the selection changes; selecting the item already selected does not.

#include <QButtonGroup>
#include <QGroupBox>
#include <QStringList>

class TRadioGroup : public QGroupBox {
  Q_OBJECT
public:
  TRadioGroup(const QString &caption, const QStringList &items, QWidget *parent = nullptr);

  int ItemIndex() const { return m_group.checkedId(); }
  int Count() const { return int(m_group.buttons().size()); }
  // Selects item `index` (-1 for none); raises Click when the selection changes.
  void SetItemIndex(int index);

signals:
  void Click();

private:
  QButtonGroup m_group;
};
