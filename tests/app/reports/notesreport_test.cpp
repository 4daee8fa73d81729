// The notes report: one block per examination in the given order, never cut across a page, and the
// print date only when asked for.
#include "app/reports/notesreport.h"

#include <gtest/gtest.h>

using namespace norv::app;

TEST(NotesReport, BlocksFollowTheExaminationsAndMoveWholeToTheNextPage)
{
    NotesFacts f;
    f.nom = "DURAND";
    f.prenom = "Anne";
    f.today = QDate(2026, 12, 14);
    for (int n = 1; n <= 12; ++n)
        f.exams << ExamNote{QDate(2026, 1, n), QString("Examen %1").arg(n),
                            QString("Une ligne de note \"citée\".\n").repeated(n == 3 ? 40 : 3)};
    Report r("ppNotes", {});
    FillNotesReport(r, f);

    EXPECT_FALSE(r.shown(r.item("ppNoteSystemVariable")));
    EXPECT_EQ(r.item("ppNote1Date").text, "01/01/2026");
    EXPECT_EQ(r.item("ppNote12Intitule").text, "Examen 12");
    EXPECT_TRUE(r.item("ppNote3Note").text.contains("\"citée\""));
    EXPECT_GT(r.pageCount(), 1);
    double bottom = 0;
    int page = 0;
    for (int n = 1; n <= 12; ++n) {
        const ReportItem& date = r.item(QString("ppNote%1Date").arg(n));
        const ReportItem& note = r.item(QString("ppNote%1Note").arg(n));
        EXPECT_EQ(date.page, note.page) << n; // a block stays whole
        if (date.page == page) {
            EXPECT_GE(date.rect.top(), bottom) << n; // in order, without overlap
        }
        page = date.page;
        bottom = note.rect.bottom();
    }

    f.printDate = true;
    Report dated("ppNotes", {});
    FillNotesReport(dated, f);
    EXPECT_TRUE(dated.shown(dated.item("ppNoteSystemVariable")));
    EXPECT_EQ(dated.item("ppNoteSystemVariable").text, "14/12/2026");
}
