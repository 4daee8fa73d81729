/*
 * Construction records the form's parent, layout index and visibility before moving it, and
 * destruction undoes the move from those records.
 */
#include "app/pages/graphes/borrowedform.h"

#include <QBoxLayout>

namespace norv::app {

TBorrowedForm::TBorrowedForm(QWidget* form, QWidget* borrower) : form_(form)
{
    if (!form || !borrower)
        return;
    home_ = form->parentWidget();
    // Visibility is asked relative to the home, so a form on a page not displayed right now still
    // comes back shown.
    visible_ = form->isVisibleTo(home_ ? home_.data() : form);
    if (home_ && home_->layout())
        index_ = home_->layout()->indexOf(form);
    form->hide();
    form->setParent(borrower);
    if (borrower->layout())
        borrower->layout()->addWidget(form);
    form->show();
}

TBorrowedForm::~TBorrowedForm()
{
    if (!form_)
        return;
    form_->hide();
    if (form_->parentWidget() && form_->parentWidget()->layout())
        form_->parentWidget()->layout()->removeWidget(form_);
    form_->setParent(home_);
    if (home_ && index_ >= 0)
        if (auto* box = qobject_cast<QBoxLayout*>(home_->layout()))
            box->insertWidget(index_, form_, 1);
    form_->setVisible(visible_);
}

} // namespace norv::app
