#pragma once
// The release notes, newest first; made for each showing and freed when closed.
#include <QDialog>

namespace norv::app {

class TfmNews : public QDialog {
public:
    explicit TfmNews(QWidget* parent = nullptr);
    static QString Notes();
};

} // namespace norv::app
