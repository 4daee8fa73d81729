#pragma once
// The plate types of the catalogue, which every floor of the library tells apart (filters, dialogs,
// settings) without needing the plate's electronics.

namespace norv::link {

// Plate types named by the library; the ones from 7 on with a family below have electronics here.
constexpr int kTypeKor38 = 1;
constexpr int kTypeKor19 = 2;
constexpr int kTypeKor38Pci = 5;
constexpr int kTypeKor19Pci = 6;
constexpr int kTypeSnx4848s = 7;
constexpr int kTypeHm40 = 8;
constexpr int kTypeVhm48Snx = 9;
constexpr int kTypeVhm40Pcb = 11;
constexpr int kTypeLumbra = 12;
constexpr int kTypeOrnel128 = 13;
constexpr int kTypeVhm64Pcb = 14;
constexpr int kTypeBxen15 = 15;
constexpr int kTypeK40 = 16;
// Electronics code of the multiplexer electronics.
constexpr int kSnxElectronicsCode = 68;

// Stored plate types of recordings, whose plate may not be connected: the geometry and drawing
// rules of a model.
// The walkway (LUMBRA).
constexpr bool IsWalkway(int type) { return type == kTypeLumbra; }
// The ORNEL128 posturology plate: turned and mirrored whole, drawn twice as wide, no axis lines on
// its last image.
constexpr bool IsOrnel128(int type) { return type == kTypeOrnel128; }
// The 48 x 48 SNX sensor mat, behind the multiplexer or a VHM48SNX board: its cells drift and
// leave ghosts.
constexpr bool HasSnxSensors(int type) { return type == kTypeSnx4848s || type == kTypeVhm48Snx; }
// The models that carry the posturology load cells in the plate (15 and 17).
constexpr bool CarriesLoadCells(int type) { return type == kTypeBxen15 || type == 17; }

// The VHM boards behind the driver (the walkway board is the driver's too, with its own requests).
constexpr bool IsDriverBoard(int type) { return type == kTypeVhm48Snx || type == kTypeVhm40Pcb || type == kTypeVhm64Pcb; }
// The radio boards, on USB or Wi-Fi.
constexpr bool IsRadioBoard(int type) { return type == kTypeBxen15 || type == kTypeK40; }

} // namespace norv::link
