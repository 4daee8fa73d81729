#pragma once
// A form lent to another window for as long as the object lives: it leaves its home (parent,
// place in the home's layout, visibility) for the borrower, and goes back whatever way the
// borrowing ends.
#include <QPointer>
#include <QWidget>

namespace norv::app {

class TBorrowedForm {
public:
    TBorrowedForm(QWidget* form, QWidget* borrower);
    ~TBorrowedForm();
    TBorrowedForm(const TBorrowedForm&) = delete;
    TBorrowedForm& operator=(const TBorrowedForm&) = delete;

private:
    QPointer<QWidget> form_;
    QPointer<QWidget> home_;
    int index_ = -1; // place in the home's layout, -1 when it has none
    bool visible_ = false;
};

} // namespace norv::app
