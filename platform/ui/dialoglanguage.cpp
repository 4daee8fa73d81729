#include "platform/ui/dialoglanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstring>

namespace norv::ui {

namespace {

// The file chooser's type column: texts that the French catalogue shipped with this toolkit
// version lacks, so that a folder does not read "Folder" among French words.
class FrenchFileTypes : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* source, const char* = nullptr, int = -1) const override
    {
        if (!context || !source || std::strcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        static const struct {
            const char* source;
            const char* french;
        } kTexts[] = {{"Folder", "Dossier"}, {"File", "Fichier"}, {"%1 File", "Fichier %1"}, {"Drive", "Lecteur"}};
        for (const auto& t : kTexts)
            if (std::strcmp(source, t.source) == 0)
                return QString::fromUtf8(t.french);
        return {};
    }
    bool isEmpty() const override { return false; }
};

} // namespace

bool installDialogLanguage(const QString& language)
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_") + language,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    if (language == QLatin1String("fr"))
        QCoreApplication::installTranslator(new FrenchFileTypes(QCoreApplication::instance()));
    return QCoreApplication::installTranslator(translator);
}

} // namespace norv::ui
