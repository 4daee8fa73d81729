#pragma once
// The video page's print: the video report of the current slot with the picture the page shows.
#include <QImage>
#include <QString>
#include <optional>

class QAbstractButton;
class QWidget;

namespace norv::app {

class TMesures;
struct VideoFacts;
class Report;

VideoFacts VideoReportFacts(const TMesures& mesures, const QImage& picture, const QString& time);
// The report filled, as the print makes it; none when it has no layout.
std::optional<Report> VideoReport(const TMesures& mesures, const QImage& picture, const QString& time);
void PrintVideoReport(const TMesures& mesures, const QImage& picture, const QString& time, QAbstractButton* button,
                      QWidget* owner);

} // namespace norv::app
