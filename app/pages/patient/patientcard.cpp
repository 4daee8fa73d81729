/*
 * Turns the current patient row into ten lines of text, pairing the page's captions with the row's
 * fields. It only reads the table and does not move it.
 */
#include "app/pages/patient/patientcard.h"

#include "platform/db/table.h"

#include <QDate>
#include <QStringList>

namespace norv::app {

QString PatientCardText(const db::Table& p, const PatientCardCaptions& c, const QString& dateFormat)
{
    if (p.eof())
        return {};
    // A missing or unreadable date gives an invalid QDate; its line then keeps the caption with
    // nothing after it.
    const QDate birth = p.value("BIRTHDT").toDate();
    const QStringList lines{
        p.asString("NOM") + ' ' + p.asString("PRENOM"),
        p.asString("ADRESSE"),
        p.asString("CP") + ' ' + p.asString("VILLE"),
        c.tel + ' ' + c.privateTel + " : " + p.asString("TELPRV"),
        c.tel + ' ' + c.officeTel + " : " + p.asString("TELOFF"),
        c.birthDate + " : " + (birth.isValid() ? birth.toString(dateFormat) : QString()),
        c.birthPlace + " : " + p.asString("BIRTHPLACE"),
        c.weight + " : " + p.asString("POIDS") + ' ' + c.weightUnit,
        c.height + " : " + p.asString("TAILLE") + ' ' + c.heightUnit,
        c.shoeSize + " : " + p.asString("POINTURE"),
    };
    // The last line also ends in a newline.
    return lines.join('\n') + '\n';
}

} // namespace norv::app
