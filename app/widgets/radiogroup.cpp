/*
 * Makes one radio button for each item and gives it the item's position as its id in a button
 * group, so the checked id serves directly as the index.
 */
#include "app/widgets/radiogroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace norv::app {

TRadioGroup::TRadioGroup(const QString& title, const QStringList& items, QWidget* parent) : QGroupBox(title, parent)
{
    auto* layout = new QVBoxLayout(this);
    group_ = new QButtonGroup(this);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        layout->addWidget(b);
        group_->addButton(b, i);
    }
    // idClicked comes from clicks, not from setChecked, so SetItemIndex does not send `clicked`.
    connect(group_, &QButtonGroup::idClicked, this, &TRadioGroup::clicked);
}

int TRadioGroup::ItemIndex() const { return group_->checkedId(); }

int TRadioGroup::Count() const { return int(group_->buttons().size()); }

QStringList TRadioGroup::Items() const
{
    QStringList items;
    // Looked up by id, which keeps the texts in index order.
    for (int i = 0; i < Count(); ++i)
        items << group_->button(i)->text();
    return items;
}

void TRadioGroup::SetItemIndex(int index)
{
    // An index without a button gives null here and falls through to clearing the choice.
    if (QAbstractButton* b = group_->button(index)) {
        b->setChecked(true);
        return;
    }
    // An exclusive group cannot uncheck its last button by itself.
    if (QAbstractButton* checked = group_->checkedButton()) {
        group_->setExclusive(false);
        checked->setChecked(false);
        group_->setExclusive(true);
    }
}

} // namespace norv::app
