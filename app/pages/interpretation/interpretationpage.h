#pragma once
// The interpretation page ("Interprétation"): its tab is hidden and the page has no content.
#include "app/pages/page.h"

namespace norv::app {

class TInterpretationPage : public TPage {
    Q_OBJECT
public:
    explicit TInterpretationPage(QWidget* parent = nullptr) : TPage("TS_ResSeq", "Interprétation", parent)
    {
        EndLayout();
    }
};

} // namespace norv::app
