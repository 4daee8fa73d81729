#pragma once
// The report module. Created first of the long-lived modules; creating it checks the practice
// database through the library.
#include <QDate>
#include <QImage>
#include <QObject>
#include <QString>
#include <array>

namespace norv::app {

class TF_Print : public QObject {
    Q_OBJECT
public:
    // Before the main window exists: checks the database (tables present, version 3.3 or more),
    // shows why it cannot be used, and then asks the program to end.
    explicit TF_Print(QObject* parent = nullptr);

    // The current patient's age followed by the word for years; empty without a birth date.
    QString ppStaticAgeGetText() const;
    static QString AgeText(const QDate& birth, const QDate& today = QDate::currentDate());

    // Charts of the spectrum peak report: X then Y of columns 1 to 4.
    std::array<QImage, 8> PeakBitmaps;
};

inline TF_Print* F_Print = nullptr;

// The message that tells why the database cannot be used, for a result of the library's check.
int DatabaseCheckMessage(int result);

} // namespace norv::app
