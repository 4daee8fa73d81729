/*
 * Tells a companion program about a patient by way of a shared text file. The patient becomes a
 * record, the record is appended to the file, and only then is a message posted to the companion's
 * window, so the record is in place before the companion is told to look.
 */
#include "app/exchange/exchangeout.h"

#include "app/core/define.h"
#include "app/exchange/couplingcommand.h"
#include "app/exports/linkedprograms.h"
#include "platform/db/table.h"
#include "platform/ui/msgbox.h"

#include <QCoreApplication>

#include <QDate>
#include <QFile>
#include <QStringList>

namespace norv::app {

// The line order is the one ParseExchangeRecords reads: letter at 0, number at 15, birth place at
// 16, then the closing "#".
QByteArray ExchangeRecord(char command, const db::Table& p)
{
    const QString sex = p.asString("SEXE").trimmed();
    const QDate birth = p.value("BIRTHDT").toDate();
    QString note = p.asString("NOTE");
    // A line break inside the note would shift every later field. The pair is replaced first, or
    // its carriage return would remain.
    note.replace("\r\n", " ").replace('\n', ' ');
    const QStringList lines{QString(QChar(command)),
                            p.asString("NOM"),
                            p.asString("PRENOM"),
                            birth.isValid() ? birth.toString(ShortDateFormat) : QString(),
                            sex.isEmpty() ? QString() : sex == "M" ? "1" : "2",
                            p.asString("POIDS"),
                            p.asString("TAILLE"),
                            p.asString("POINTURE"),
                            p.asString("ADRESSE"),
                            p.asString("VILLE"),
                            p.asString("CP"),
                            p.asString("TELPRV"),
                            p.asString("MOBILE"),
                            p.asString("MAIL"),
                            note,
                            QString::number(p.asInteger("FLAG2")),
                            p.asString("BIRTHPLACE"),
                            "#"};
    // The practice programs read the Western code page.
    return EncodeCouplingText(lines.join("\r\n") + "\r\n");
}

bool AppendExchangeRecord(const QString& path, const QByteArray& record)
{
    QFile file(path);
    // A partly written record counts as a failure.
    return file.open(QIODevice::Append) && file.write(record) == record.size() && file.flush();
}

void SendToCompanion(const QByteArray& record)
{
    const QString path = LinkPath + "ExchangeOut.txt";
    if (!AppendExchangeRecord(path, record))
        ui::messageBox(QString("Écriture impossible : %1").arg(path), QCoreApplication::applicationName(),
                       ui::Buttons::Ok, ui::Icon::Warning);
    // Posted even after a failed write, once the warning is closed.
    PostToOutsideWindow(kCompanionWindow, kMsgCoupling, 0, 0);
}

void NotifyCompanion(char command, const db::Table& patient)
{
    // The setting is tested only here; calling SendToCompanion directly bypasses it.
    if (CompanionLink)
        SendToCompanion(ExchangeRecord(command, patient));
}

} // namespace norv::app
