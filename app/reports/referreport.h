#pragma once
// The referral reports: a static footprint (ppReferSta) or both feet of a dynamic measurement
// (ppReferDyn) with an interpretation text, and a static-style page with a free note (ppStaNote).
// The text comes from built-in sentences, or from an outside helper program that the practice
// configures; without a usable helper the built-in sentences serve.
#include "app/reports/printslots.h"
#include "app/reports/report.h"
#include "app/reports/reportheader.h"
#include "norvbox.h"

#include <QImage>
#include <QList>
#include <QPair>
#include <array>
#include <optional>

namespace norv::app {

class ReportLibrary;

// The results the texts are built from: index 0 both feet, 1 the left foot, 2 the right foot.
struct ReferValues {
    std::array<NBResultRec, 3> whole{};
    std::array<NBRepartRec, 3> front{}, rear{};
};
ReferValues ReferValuesOf(const PrintSlot& slot, float linePos, ReportLibrary& library);

QString BuildStaticInterpretation(const ReferValues& values, const QString& unitArea, const QString& unitPressure);
// `left` and `right`: the whole result of each foot.
QString BuildDynamicInterpretation(const NBResultRec& left, const NBResultRec& right, const QString& unitArea,
                                   const QString& unitPressure);

// The outside helper: run only from an absolute path to an executable file that neither the user nor
// anyone running the program can change (the file and its folder not writable), given the inputs as
// a settings file and an argument list, within a time limit, in a private temporary folder that is
// removed afterwards. None when the helper is missing, refused, late or failing.
bool ReferralHelperUsable(const QString& program);
std::optional<QString> RunReferralHelper(const QString& program, const QList<QPair<QString, QString>>& inputs,
                                         int timeoutMs = 20000);

// What becomes of a measurement's note once a referral text was written for it.
enum class NoteChoice { Append, Keep, Cancel };
// The note to store; none when it stays as it is.
std::optional<QString> NoteAfterReferral(const QString& note, const QString& text, NoteChoice choice);

struct ReferStaFacts {
    HeaderFacts header;
    PrintSlot slot;
    float linePos = 0.5f;
    QString weights[2];
    QString unitArea, unitPressure;
    QString text; // the interpretation as edited
};
struct ReferDynFacts {
    HeaderFacts header;
    PrintSlot left, right;
    QImage leftPicture, rightPicture; // the link folder's pictures; null when missing
    QString unitArea, unitPressure;
    QString text;
};
struct StaNoteFacts {
    HeaderFacts header;
    PrintSlot slot;
    float linePos = 0.5f;
    QString weights[2];
    QString unitArea, unitPressure;
    QString note;
};

void ReferStaReportLayout(Report& report);
void ReferDynReportLayout(Report& report);
void StaNoteReportLayout(Report& report);
void FillReferSta(Report& report, const ReferStaFacts& facts, ReportLibrary& library);
void FillReferDyn(Report& report, const ReferDynFacts& facts, ReportLibrary& library);
void FillStaNote(Report& report, const StaNoteFacts& facts, ReportLibrary& library);

} // namespace norv::app
