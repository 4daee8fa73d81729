#pragma once
// The pages of the main window, in the order of its page control (the value kept in `CurView` of
// the measurement slots).
namespace norv::app {

enum PageIndex {
    PageAccueil, PageAgenda, PagePatient, PageExamen, PageMesure, PageDetail, PageSeq,
    PageGraph, PageCompare, PageResSeq, PageRapport, PageVideo, PageCourrier, PageCount
};

} // namespace norv::app
