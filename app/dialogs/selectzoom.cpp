/*
 * Three radio buttons in a popup pick a zone: the stored one starts checked, and a click runs the
 * Zoom callback, stores the choice and closes the popup.
 */
#include "app/dialogs/selectzoom.h"

#include "app/core/settings.h"
#include "app/core/theme.h"

#include <QRadioButton>
#include <QVBoxLayout>

namespace norv::app {

TfmSelectZoom::TfmSelectZoom(QWidget* parent) : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName("fmSelectZoom");
    auto* layout = new QVBoxLayout(this);
    ZoomZone = std::int16_t(AppSettings().integer("ZoomZone"));
    for (int zone = 0; zone < 3; ++zone) {
        auto* b = new QRadioButton(QString("Zone %1").arg(zone + 1));
        b->setObjectName(QString("rb%1").arg(zone));
        b->setChecked(zone == ZoomZone);
        layout->addWidget(b);
        connect(b, &QRadioButton::clicked, this, [this, zone] {
            // A click while the popup is hidden changes neither the zone nor the setting.
            if (!isVisible())
                return;
            // Set before the callback, so that Zoom can already read the new zone.
            ZoomZone = std::int16_t(zone);
            if (Zoom)
                Zoom();
            AppSettings().set("ZoomZone", zone);
            close();
        });
    }
    ApplyFormStyle(this);
}

QRadioButton* TfmSelectZoom::button(int zone) const { return findChild<QRadioButton*>(QString("rb%1").arg(zone)); }

} // namespace norv::app
