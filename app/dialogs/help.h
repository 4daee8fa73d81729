#pragma once
// The legend window: a page of the program folder ("FPI", "CPEI", "Vuvaza", in English unless the
// language is French) shown read-only, made for one showing.
#include <QDialog>

class QTextBrowser;

namespace norv::app {

class TfmHelp : public QDialog {
    Q_OBJECT
public:
    explicit TfmHelp(QWidget* parent = nullptr);

    // The page of a legend kind: 0 "FPI", 1 "CPEI", any other "Vuvaza".
    static QString PagePath(int kind);
    // Loads the page of `kind` under that caption; a missing page leaves the window empty.
    void Open(int kind, const QString& caption);
    // Open, then shown modally.
    int ShowModal(int kind, const QString& caption);

    QTextBrowser* web = nullptr;
};

// A legend window made, shown modally and freed.
int ShowHelp(int kind, const QString& caption, QWidget* parent = nullptr);

} // namespace norv::app
