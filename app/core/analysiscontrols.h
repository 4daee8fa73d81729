#pragma once
// Which measurement-dependent controls of the main window show and act, as a plain function of
// what the window knows: the current slot, the variant and brand, the settings that matter and the
// slots loaded. The window applies the answer to the controls it has.
#include <array>

namespace norv::app {

struct AnalysisState {
    char kind = 'S';     // the current slot's kind letter
    bool loaded = false; // the current slot holds a recording
    int viewMode = 1;
    int footSide = 0;
    int variant = 0;
    int brand = 0;
    bool expert = false;
    bool timeV = false;
    bool twoFeet = true;          // the analysis shows both feet of a dynamic pair
    bool excelAvailable = false;
    bool sampleShown = false;     // the settings' colour sample
    bool exportConfigFile = false; // "exportcfg.xml" in the program folder
    bool mode1Down = false;
    std::array<char, 4> slotKinds{}; // kind of each slot, 0 when free
};

struct AnalysisControls {
    bool timeDet = false;      // B_Time_Det, B_Impulse_Det, P_Comp_Dyn (when TimeV)
    bool risk = false;         // B_Risk (when TimeV)
    bool applyTimeV = false;   // the two rules above apply
    bool anaBut = false;       // B_Ana_But (outside variant 3)
    bool applyAnaBut = false;
    bool mos = false;          // P_Mos
    bool timeSeq = false;      // B_Time_Seq, B_Impulse_Seq
    bool navigation = false;   // image stepping and play buttons, P_Comp_Anime
    bool graphTab = false;     // tab 7
    bool exportClipEnabled = false;
    bool exportVideoEnabled = false;
    bool scan = false;         // B_Ana_Scan
    bool dynPanels = false;    // P_Ana_Dyn, P_Video_Dyn
    bool graphDyn = false;     // P_Graph_Dyn
    bool colourScale = false;  // pColor of the views
    bool phase = false;        // cbPhase, cbPhase2
    int pressFoot = 0;         // 1 the left-foot buttons go down, 2 the right-foot ones, 0 neither
    bool lineBoxes = false;    // P_CB, P_CB2
    int cbTop = 0;             // P_CB's top
    int cb2Top = 0;            // P_CB2's top
    bool lines = false;        // cbMaxLine, cbGaitLine
    bool linesS = false;       // cbMaxLineS, cbGaitLineS
    bool linesD = false;       // cbMaxLineD, cbGaitLineD
    bool posBoxes = false;     // cbPos, cbTalon, cbPos2, cbTalon2
    bool visuPosturo = false;  // P_VisuPosturo
    bool zoom = false;         // B_Ana_Zoom
    bool postComp = false;     // P_PostComp
    bool postCompEnabled = false;
    bool sensorEnabled = false; // cbSensor
    bool btGraph = false;      // P_Bt_Graph
    bool dravo = false;        // P_Ana_Dravo, P_Graph_Dravo
    bool converD = false;      // popConverD
    bool exportVideo = false;  // popExportVideo
    bool anaZone = false;      // B_AnaZone
    bool anaLat = false;       // B_AnaLat
    bool rapportTab = false;   // tab 10
    bool track = false;        // P_Ana_Track, P_SpacioComp
    bool podoComp = false;     // P_PodoComp
    bool mode1 = false;        // B_Mode1 and B_Mode0
    bool mode23 = false;       // B_Mode2, B_Mode3
    bool pressMode0 = false;
    bool measuringTool = false; // sbtMesure enabled
    bool exportEnabled = false; // b_export, when shown and the rule applies
    bool applyExport = false;
    bool save2FileEnabled = false;
    bool commands = false;     // the print, step, filter and delete buttons of the pages
    bool seqTab = false;       // tab 6
    bool interpretationTab = false; // tab 9
};

AnalysisControls ComputeAnalysisControls(const AnalysisState& s);

// The animation's interval in ms: a frequency's period shortened by the speed bar, never below
// one frame of the screen.
int AnimationInterval(int frequency, int speed, double refreshRate);

// The foot of a dynamic slot decides which foot buttons go down.
int PressedFoot(char kind, bool twoFeet, int footSide);

} // namespace norv::app
