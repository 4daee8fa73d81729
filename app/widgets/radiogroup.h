#pragma once
// A titled group of exclusive choices read and set by index, -1 for no choice.
#include <QGroupBox>
#include <QStringList>

class QButtonGroup;

namespace norv::app {

class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString& title, const QStringList& items, QWidget* parent = nullptr);

    int ItemIndex() const;
    // Any index outside the items clears the choice.
    void SetItemIndex(int index);
    int Count() const;
    QStringList Items() const;

signals:
    void clicked(int index);

private:
    QButtonGroup* group_ = nullptr;
};

} // namespace norv::app
