/*
 * Turns the negative result of a run into the French sentence the operator reads, or into an empty
 * one when silence is right. Single runs and passes of a coupled protocol share Reason() but treat
 * the same codes differently, and the situation check is meant for before the first pass.
 */
#include "runfailure.h"

#include "app/core/messages.h"

namespace norv::app {

namespace {

constexpr int kRefused = -1;   // the operator refused a dialog, or a test run
constexpr int kNoWindow = -2;
constexpr int kBusy = -3;
constexpr int kFailed = -5;
constexpr int kNoPlate = -6;

QString Reason(int code)
{
    switch (code) {
    case kNoWindow: return QStringLiteral("la zone d'affichage de la mesure n'était pas prête");
    case kFailed: return QStringLiteral("la mesure n'a pas été menée à son terme");
    case kNoPlate: return QStringLiteral("la plate-forme n'a pas démarré (vérifiez qu'elle est branchée et allumée)");
    // A code without a case still reaches the operator as its number, for example "erreur -7".
    default: return QStringLiteral("erreur %1").arg(code);
    }
}

} // namespace

RunFailure RunFailureText(int code, bool cancelled)
{
    if (code >= 0 || code == kRefused || cancelled)
        return {};
    // The general message stands alone here, without a reason or a box.
    if (code == kBusy)
        return {Msg(64778), false};
    return {Msg(64778) + QStringLiteral(" : ") + Reason(code) +
                QStringLiteral(". Rien n'a été enregistré ; recommencez la mesure."),
            code == kNoPlate || code == kNoWindow};
}

QString CoupledPassFailureText(int code, int pass, int count)
{
    // -3 is the operator's cancel; -5 may be one too, so it states the outcome without a cause.
    if (code >= 0 || code == kRefused || code == kBusy)
        return {};
    const QString why = code == kFailed ? QString() : QStringLiteral(" : ") + Reason(code);
    // The first pass has no earlier measurement to mention.
    const QString kept = pass > 1 ? QStringLiteral(" ; les mesures précédentes sont conservées") : QString();
    return QStringLiteral("La mesure %1 sur %2 n'a pas été enregistrée%3%4.").arg(pass).arg(count).arg(why, kept);
}

QString CoupledSituationFailureText(const QString& protocol, const QStringList& situations)
{
    for (int i = 0; i < situations.size(); ++i) {
        const QString& s = situations.at(i);
        // "A1" passes and "AB" does not; an empty or one-character code fails on the length test
        // before its second character is read. The first bad code ends the search, numbered from
        // 1.
        if (s == QStringLiteral("TEST") || (s.size() >= 2 && s.at(1).isDigit() && s.at(1).digitValue() >= 0))
            continue;
        return QStringLiteral("Le protocole « %1 » ne peut pas être enregistré : la situation de la mesure %2 (« %3 ») "
                              "doit avoir un chiffre en deuxième caractère. Corrigez-la dans Fichiers > Protocoles.")
            .arg(protocol)
            .arg(i + 1)
            .arg(s);
    }
    return {};
}

} // namespace norv::app
