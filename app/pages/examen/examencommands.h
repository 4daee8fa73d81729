#pragma once
// The record commands of the examination page: new, modify, validate, cancel and delete of the
// current examination, its print, documents, foot posture index, earlier examinations and mail;
// and the examination of today that a patient just added or a remote start asks for.
#include "app/pages/examen/examenrecord.h"

#include <QObject>

namespace norv::app {

class TExamenPage;
struct TContext;

class TExamenCommands : public QObject {
    Q_OBJECT
public:
    TExamenCommands(TContext& context, TExamenPage& page);

    void B_NewClick();
    void B_ModifClick();
    void B_ValidClick();
    void B_CancelClick();
    void B_DeleteClick();
    // The current patient's earlier examinations and their notes.
    void B_NotesClick();
    // A new examination of today, stored at once, for no user.
    void NewExamForToday();

    TExamenRecord Record;

private:
    TContext& ctx_;
    TExamenPage& page_;
};

} // namespace norv::app
