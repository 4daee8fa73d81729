#pragma once
// The program's SQL around the reference tables: what refers to a pathology, correspondent,
// profession or norm, the reassignment of those references, the clinical vocabulary and the
// protocol of an examination's newest coupled measurement. Keys and words reach SQL as bound values.
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace norv::db {
class Query;
}

namespace norv::app {

// The kinds of reference the reassignment wizard cleans (its kind byte).
enum class RefKind { Pathology = 0, Correspondent = 1, Profession = 2, Norm = 3 };

struct RefKindInfo {
    const char* table;    // the reference table ("Path")
    const char* keyField; // its key ("PK_PTH")
    const char* user;     // the table that refers to it ("Examen")
    const char* userField; // the referring field ("FK_PTH")
};
const RefKindInfo& KindInfo(RefKind kind);

// The key of the reference named so (with that first name, for correspondents), or nothing.
std::optional<int> ReferenceKeyByName(const QString& database, RefKind kind, const QString& name,
                                      const QString& firstName = {});
// The name of a reference, empty when there is none.
QString ReferenceName(const QString& database, RefKind kind, const QVariant& key);

// How many rows refer to `key`; -1 on an error.
int ReferenceCount(const QString& database, RefKind kind, int key);
// Opens the list of what refers to `key`: Nom, Prenom and, but for professions, Date_Exa and
// Intitule. False with the query's error.
bool OpenReferenceList(db::Query& query, RefKind kind, int key);
// Points every reference to `oldKey` at `newKey` (0: none) and deletes the reference row, as one
// unit of work: on any failure nothing is changed. False with the error text.
bool Reassign(const QString& database, RefKind kind, int oldKey, int newKey, QString* error);

// The clinical vocabulary (BilanParam): the name of each type (its side-0 row), by type; the first
// row of a type when there are several.
QMap<int, QString> VocabularyTypeNames(const QString& database);
// Opens PK_PARAM and NOM of one type and side, in the table's order.
bool OpenVocabulary(db::Query& query, int type, int side);
// The key of a word of a type and side, or nothing.
std::optional<int> VocabularyKey(const QString& database, int type, int side, const QString& name);

// The protocol code of the newest coupled measurement of an examination, or nothing.
std::optional<QString> LatestProtocolCode(const QString& database, int examKey);
// The patient's examinations from `examKey` on, in date order (the examination index's order).
QList<int> ExamsFrom(const QString& database, int patientKey, int examKey);

} // namespace norv::app
