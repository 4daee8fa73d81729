#pragma once
// Whether the bytes coming from a connection can be the paired phone's batch, told while they
// arrive and without building anything: a JSON array of patient objects, each carrying the key in
// its "SecretKey" member. The app may put that member anywhere in its patient, so the verdict on a
// patient comes at the latest when it closes; a text that is no array, a key other than the
// session's, a patient closed without it or an empty list is refused at that byte.
#include <QByteArray>
#include <QString>

namespace norv::app {

class TMobileKeyCheck {
public:
    explicit TMobileKeyCheck(const QString& secret);

    // Reads the next bytes; false once the text cannot be the phone's (`Error` says why, in French).
    bool Feed(QByteArrayView bytes);
    // After the last byte: the whole array read, every patient with the key.
    bool Complete();
    bool Failed() const { return !Error.isEmpty(); }
    QString Error;

private:
    bool fail(const QString& why);
    bool member(); // a member name of a patient ended
    bool value();  // the value of "SecretKey" ended
    QByteArray secret_;
    enum class Where { Before, InArray, After } where_ = Where::Before;
    int depth_ = 0;          // 1 inside the array, 2 inside a patient
    bool inString_ = false, escaped_ = false;
    bool expectName_ = false; // in a patient, the next text is a member's name
    bool isKey_ = false;      // the value being read is the key's
    bool keyed_ = false;      // the open patient carried the key
    bool collect_ = false;    // the text being read is kept (a name or the key)
    bool keyValue_ = false;   // ... and it is the key's value
    QByteArray text_;
    int patients_ = 0;
};

} // namespace norv::app
