/*
 * Finds a text by identifier in the sorted catalogue, passes it through Qt's translation and fills
 * in its placeholders. The translator swapped in by SetInterfaceLanguage is the only state: Msg
 * asks QCoreApplication each time, so later calls follow the new language, while strings already
 * returned stay as they were.
 */
#include "app/core/messages.h"

#include "app/core/messagetexts.h"
#include "platform/os/paths.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

#include <algorithm>
#include <memory>

namespace norv::app {

namespace {
constexpr const char* kContext = "Catalogue";

// Qt keeps only a pointer to an installed translator, so its owner must live as long as the
// installation; this static is that owner, and it is empty while French is shown.
std::unique_ptr<QTranslator>& installed()
{
    static std::unique_ptr<QTranslator> t;
    return t;
}

QLocale localeOf(int language)
{
    // Most cases are primary language numbers, but 2052 is a full Windows identifier: 2 * 1024 +
    // 4, sublanguage 2 of Chinese. The C locale marks a number without translations, and
    // SetInterfaceLanguage stops on it.
    switch (language) {
    case 6: return QLocale(QLocale::Danish);
    case 7: return QLocale(QLocale::German);
    case 8: return QLocale(QLocale::Greek);
    case 9: return QLocale(QLocale::English);
    case 10: return QLocale(QLocale::Spanish);
    case 12: return QLocale(QLocale::French);
    case 16: return QLocale(QLocale::Italian);
    case 17: return QLocale(QLocale::Japanese);
    case 19: return QLocale(QLocale::Dutch);
    case 21: return QLocale(QLocale::Polish);
    case 22: return QLocale(QLocale::Portuguese);
    case 2052: return QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    default: return QLocale::c();
    }
}
} // namespace

QString Msg(int id)
{
    const auto& texts = catalogueTexts();
    // The binary search needs the catalogue in ascending identifier order. It stops at the first
    // identifier not below the one asked, so a gap gives a neighbour and equality is checked next.
    const auto it = std::lower_bound(texts.begin(), texts.end(), id,
                                     [](const CatalogueText& t, int key) { return t.id < key; });
    if (it == texts.end() || it->id != id)
        return {};
    // The identifier tells apart entries whose French texts are alike.
    const QByteArray key = QByteArray::number(id);
    return QCoreApplication::translate(kContext, it->french, key.constData());
}

// One pass over the pattern: "%d%% of %s" with "5" and "x" gives "5% of x". Inserted values are
// not scanned again, and a placeholder left without a value stays as written.
QString Format(const QString& pattern, const QStringList& values)
{
    QString out;
    int next = 0;
    for (int i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size()) {
            const QChar kind = pattern[i + 1];
            if (kind == '%') {
                out += '%';
                ++i;
                continue;
            }
            if ((kind == 's' || kind == 'd') && next < values.size()) {
                out += values[next++];
                ++i;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

bool SetInterfaceLanguage(int language)
{
    // The old translator goes before anything can fail, so an unknown language or a missing file
    // leaves the French texts.
    if (auto& t = installed()) {
        QCoreApplication::removeTranslator(t.get());
        t.reset();
    }
    if (language == 12 || !QCoreApplication::instance())
        return false;
    const QLocale locale = localeOf(language);
    if (locale.language() == QLocale::C)
        return false;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(locale, "norv99", "_", os::join(os::appDir(), "lang")))
        return false;
    QCoreApplication::installTranslator(translator.get());
    installed() = std::move(translator);
    return true;
}

} // namespace norv::app
