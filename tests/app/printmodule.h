#pragma once
// The report module that the program's start makes before its forms, standing in for it while in
// scope.
#include "app/reports/print.h"

namespace norv::test {

struct ScopedPrintModule {
    explicit ScopedPrintModule(norv::app::TMesures* mesures)
    {
        module.Mesures = mesures;
        norv::app::F_Print = &module;
    }
    ~ScopedPrintModule() { norv::app::F_Print = nullptr; }
    ScopedPrintModule(const ScopedPrintModule&) = delete;
    ScopedPrintModule& operator=(const ScopedPrintModule&) = delete;

    norv::app::TF_Print module;
};

} // namespace norv::test
