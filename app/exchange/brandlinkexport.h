#pragma once
// The complete export of a new measurement for the coupled program of brand 7: pictures, 3D
// views, matrices, the patient description, the examination's archive and the report as PDF, in
// its folder.
namespace norv::app {

class TF_Data;
class TMesures;
class TGraphSource;

// False (after message 64939) when a part of the export could not be written; what was written
// stays. The forces graph of a dynamic measurement comes from `graph` (the graphs page's form); without
// it that part fails.
bool ExportForBrandLink(TF_Data& data, TMesures& mesures, TGraphSource* graph = nullptr);

} // namespace norv::app
