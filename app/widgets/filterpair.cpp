/*
 * Builds two tool buttons from a fixed table, so that array index, name suffix and Tag stay in
 * step: index 0 is PB with suffix and Tag 1, index 1 is PH with 2.
 */
#include "app/widgets/filterpair.h"

#include <QBoxLayout>
#include <QString>
#include <QToolButton>

namespace norv::app {

std::array<QToolButton*, 2> FilterPair(QWidget* parent, QBoxLayout* row, const char* prefix)
{
    struct Filter {
        const char* text;
        const char* hint;
    };
    static constexpr Filter kFilters[] = {{"PB", "Filtre Passe Bas < 0.4 Hz"}, {"PH", "Filtre Passe Haut > 0.4 Hz"}};
    std::array<QToolButton*, 2> pair{};
    for (int i = 0; i < 2; ++i) {
        auto* b = new QToolButton(parent);
        b->setObjectName(QString(prefix) + QString::number(i + 1));
        b->setText(kFilters[i].text);
        b->setToolTip(kFilters[i].hint);
        b->setProperty("Tag", i + 1);
        b->setCheckable(true);
        b->setAutoRaise(true);
        // The caller has to enable a button before the user can check it.
        b->setEnabled(false);
        row->addWidget(b);
        pair[std::size_t(i)] = b;
    }
    return pair;
}

} // namespace norv::app
