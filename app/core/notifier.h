#pragma once
// What changed in the program, told once to whoever listens. The one who makes a change emits it;
// pages, tool windows and dialogs connect to what concerns them themselves, so that no one keeps a
// list of who must be told.
#include <QObject>
#include <QString>

namespace norv::app {

class TNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // The data module stands on another patient, or the current one was saved or deleted.
    void patientChanged();
    void examinationChanged();
    // A new measurement row was stored (its key and its recording).
    void measurementStored(int pkMes, int recording);
    // A measurement was loaded into or unloaded from the slots.
    void slotsChanged();
    // The units of weight and height shown changed.
    void unitsChanged(const QString& weight, const QString& height);
    // A reference list (professions, doctors, types, norms) was edited.
    void referencesChanged();
    // Someone asks the frame to show a page (a `PageIndex`), or every main tab again.
    void showPage(int page);
    void showAllPages();
    // The plate test of the acquisition page is asked for from elsewhere (the home page).
    void plateTestAsked();
    // The current examination's measurement rows changed outside the acquisition page (a walk
    // turned into a dynamic measurement).
    void mesuresChanged();
};

} // namespace norv::app
