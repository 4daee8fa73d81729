#pragma once
// A popup that copies the picture of the widget it opened on to the clipboard or saves it to a
// file the user picks ("Copier dans le presse papier", "Enregistrer dans un fichier"). A menu the
// caller already has can take the two entries in front of its own.
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <functional>

namespace norv::app {

class TPictureMenu : public QObject {
    Q_OBJECT
public:
    using Source = std::function<QImage()>;
    // `menu` null: a menu of its own.
    explicit TPictureMenu(QWidget* owner, QMenu* menu = nullptr);

    // Right click on `widget` opens the menu for `picture` (the widget's own drawing when empty).
    void Attach(QWidget* widget, Source picture = {});
    // The picture the last popup opened on, and the two entries for it.
    QImage Current() const;
    bool CopyCurrent() const;
    bool SaveCurrent(const QString& file) const;

    QMenu* Menu = nullptr;
    QAction* Copy = nullptr;
    QAction* Save = nullptr;
    // Asks the file's name (the documents folder's JPEG and bitmap dialog unless set); empty cancels.
    std::function<QString()> AskSaveName;

private:
    void saveAsked();
    QPointer<QWidget> widget_;
    Source source_;
};

} // namespace norv::app
