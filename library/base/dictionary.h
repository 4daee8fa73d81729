#pragma once
// The library's translation dictionary. The file "Norvbox.mld" in the program folder is a profile
// file with one section per dictionary language number ("[3]", "[1]"...) whose keys are the French
// texts and values their translations. French texts are the fallback.
#include <QHash>
#include <QString>

namespace norv::lib {

class Dictionary {
public:
    // Windows primary language identifier -> dictionary language number.
    static int LanguageNumber(int windowsLanguage);

    bool load(const QString& file, int language);
    int language() const { return language_; }
    QString translate(const QString& french) const;

private:
    int language_ = 3;
    QHash<QString, QString> texts_;
};

} // namespace norv::lib
