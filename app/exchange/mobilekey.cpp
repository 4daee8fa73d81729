/*
 * Checks a JSON text for the session's key in one pass, a byte at a time, without building a
 * document. The whole state lives in members, so the text may be cut anywhere between two calls of
 * Feed, even inside a string or after a backslash. Feed follows the nesting and hands the texts of
 * a patient's own level to member() or value(). Complete is called after the last Feed, and a
 * failure is final for the object.
 */
#include "app/exchange/mobilekey.h"

namespace norv::app {

namespace {

const char* const kMobileNoKey = "Les données reçues ne portent pas la clé de ce poste : elles sont refusées.";

// No name of the batch's patients, nor the key, is longer: a longer text is kept no further.
constexpr qsizetype kMobileTextLimit = 64;

bool jsonBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

} // namespace

TMobileKeyCheck::TMobileKeyCheck(const QString& secret) : secret_(secret.toUtf8()) {}

// Keeps the first reason only, and returns false so that callers can refuse and leave in one
// statement.
bool TMobileKeyCheck::fail(const QString& why)
{
    if (Error.isEmpty())
        Error = why;
    return false;
}

// Only notes whether the name is the key's, in this exact case; expectName_ stays true until the
// colon.
bool TMobileKeyCheck::member()
{
    isKey_ = text_ == "SecretKey";
    return true;
}

bool TMobileKeyCheck::value()
{
    // Cleared because the key's value has been read: otherwise the comma or brace after it would
    // be refused as a value that is no text.
    isKey_ = false;
    // An empty session key pairs nothing.
    if (secret_.isEmpty() || text_ != secret_)
        return fail(kMobileNoKey);
    keyed_ = true;
    return true;
}

bool TMobileKeyCheck::Feed(QByteArrayView bytes)
{
    if (Failed())
        return false;
    for (const char c : bytes) {
        if (inString_) {
            if (escaped_) {
                escaped_ = false;
            } else if (c == '\\') {
                escaped_ = true;
            } else if (c == '"') {
                inString_ = false;
                if (collect_) {
                    collect_ = false;
                    if (!(keyValue_ ? value() : member()))
                        return false;
                }
                continue;
            }
            if (collect_) {
                if (text_.size() >= kMobileTextLimit) {
                    if (keyValue_)
                        return value(); // too long to be the key
                    collect_ = false;   // too long to be the key's name
                    isKey_ = false;
                } else {
                    // Kept as received, backslashes included, so names and key are compared byte
                    // for byte without decoding escapes.
                    text_ += c;
                }
            }
            continue;
        }
        if (jsonBlank(c))
            continue;
        if (where_ == Where::Before) {
            if (c != '[')
                return fail("Les données reçues ne sont pas une liste de patients.");
            where_ = Where::InArray;
            depth_ = 1;
            continue;
        }
        // Blanks were skipped above, so a final line break passes and any other byte is refused.
        if (where_ == Where::After)
            return fail("Les données reçues ne sont pas lisibles (texte après la liste des patients).");
        if (depth_ == 1) {
            if (c == ',')
                continue;
            if (c == ']') {
                if (patients_ == 0)
                    return fail("Les données reçues ne contiennent aucun patient : elles sont refusées.");
                where_ = Where::After;
                depth_ = 0;
                continue;
            }
            if (c != '{')
                return fail(kMobileNoKey);
            depth_ = 2;
            expectName_ = true;
            // Reset for each patient, so the key of one never counts for the next.
            isKey_ = keyed_ = keyValue_ = false;
            continue;
        }
        if (depth_ == 2) {
            // The key's value must be a text: a number or a list is no key.
            if (isKey_ && !expectName_ && c != '"')
                return fail(kMobileNoKey);
            switch (c) {
            case '"':
                inString_ = true;
                collect_ = expectName_ || isKey_;
                keyValue_ = !expectName_ && isKey_;
                text_.clear();
                break;
            case ':':
                expectName_ = false;
                break;
            case ',':
                expectName_ = true;
                isKey_ = false;
                break;
            case '{':
            case '[':
                // From here texts are no longer collected: a "SecretKey" inside a nested object or
                // list is not seen as the patient's.
                ++depth_;
                break;
            case '}':
                // The verdict on the patient falls here: keyed_ is true only if value() accepted a
                // key since its opening brace, so an empty {} is refused.
                depth_ = 1;
                ++patients_;
                if (!keyed_)
                    return fail(kMobileNoKey);
                break;
            case ']':
                return fail("Les données reçues ne sont pas lisibles (liste mal fermée).");
            default:
                break;
            }
            continue;
        }
        // Deeper: only the nesting and the texts count.
        if (c == '"')
            inString_ = true, collect_ = false;
        else if (c == '{' || c == '[')
            ++depth_;
        else if (c == '}' || c == ']')
            --depth_;
    }
    return true;
}

bool TMobileKeyCheck::Complete()
{
    if (Failed())
        return false;
    // Nothing but blanks came. The next test catches a text that began its array and never closed
    // it.
    if (where_ == Where::Before)
        return fail("Les données reçues sont vides : elles sont refusées.");
    if (where_ != Where::After)
        return fail("Les données reçues sont incomplètes : elles sont refusées.");
    return true;
}

} // namespace norv::app
