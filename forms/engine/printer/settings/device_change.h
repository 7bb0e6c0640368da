// A page that changes the printer's settings: the duplex side each page
// lands on (with the blank page that puts it there), and whether the change
// stays within the print job or starts a new one.
#pragma once

#include <cstdint>

#include "forms/engine/printer/device/printer_device.h"

namespace formengine {

// Change bits of the settings-record update.
inline constexpr uint32_t kChangeOrientation = 0x01;
inline constexpr uint32_t kChangePaper = 0x02;
inline constexpr uint32_t kChangeCopies = 0x04;
inline constexpr uint32_t kChangeSource = 0x08;
inline constexpr uint32_t kChangeDuplex = 0x20;

// `WinDevtbl::duplex_side` bits.
inline constexpr uint8_t kSideDuplex = 0x1;
inline constexpr uint8_t kSideBack = 0x2;

// "CONTSPOOL" values.
inline constexpr uint8_t kContWithinJob = 1;       // "LV1"
inline constexpr uint8_t kContUnlessSides = 2;     // "LV2"
inline constexpr uint8_t kContNewJob = 0x23;       // "LVZ"

}  // namespace formengine

extern "C" {
// The settings record's duplex value of the page: 1 one side, 2 long edge,
// 3 short edge; the side state follows the page, a blank page pending when
// the page would land on the wrong side.
int32_t zqfpg_DuplexSide(Ditbl* ditbl, WinDevtbl* dev);
// 1 the change stays within the job (the side state's pages put out), 0 a
// new job, -1 a failure.
int32_t zqfpg292_chgsel(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, uint32_t changes, int32_t overlay_pending);
}

extern "C" {
// Document page control before each page: the working settings record
// brought in line with the page and the device changed when it or a
// printer-resident overlay asks for it, the origin, the overlay entry.
int32_t zqfpg261_pgdoc(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev);
// The working settings record (the merge route's on route 3) brought in
// line with the page: kChange* bits.
uint32_t zqfpg_DevmodeUpdate(Ditbl* ditbl, WinDevtbl* dev);
// Writes the page's orientation, paper, copies, bin and duplex into `mode`; kChange* bits of what changed.
uint32_t zqfpg_DevmodeStandard(Ditbl* ditbl, WinDevtbl* dev, printplatform::DevMode* mode);
// With an explicit bin: portrait, that bin, copies and the paper by name or size into `mode`; kChange* bits.
uint32_t zqfpg_DevmodeExplicit(Ditbl* ditbl, WinDevtbl* dev, printplatform::DevMode* mode);
// One field each: 1 changed, 0 not.
int32_t zqfpg_DevmodeOrient(Ditbl* ditbl, WinDevtbl* dev, printplatform::DevMode* mode);
// Writes the page's copy count into `mode` when the driver takes one (a count of 0 keeps the printer's).
int32_t zqfpg_DevmodeCopies(Ditbl* ditbl, WinDevtbl* dev, printplatform::DevMode* mode);
// Sets no field of `mode` (a step kept in the sequence of fields); always 0.
int32_t zqfpg_DevmodeSpare(Ditbl* ditbl, WinDevtbl* dev, printplatform::DevMode* mode);
// On the printer route with a duplex printer and page, writes the page's duplex value into `mode`.
int32_t zqfpg_DevmodeDuplex(Ditbl* ditbl, WinDevtbl* dev, printplatform::DevMode* mode);
// The paper: by name, by the size code's map entry, or by the user size
// (`forced_bin` set when the user paper forces its bin).
int32_t zqfpg_DevmodePaper(Ditbl* ditbl, WinDevtbl* dev, printplatform::DevMode* mode, int32_t* forced_bin);
// Writes the page's bin into `mode`: the forced bin, a bin by name, or the map's bin of its paper feed.
int32_t zqfpg_DevmodeSource(Ditbl* ditbl, WinDevtbl* dev, printplatform::DevMode* mode, int32_t forced_bin);
// 1 an explicit bin is in force, else 0.
int32_t zqfpg_ExplicitBin(Ditbl* ditbl, WinDevtbl* dev);
// The driver's number of a bin (kind 1) or paper (kind 2) name; 0 none.
int32_t zqfpg_DriverNumber(WinDevtbl* dev, const char* name, int32_t kind);
// The bin of the explicit bin name (kind 1) or of the page's source (2).
int32_t zqfpg_BinByName(Ditbl* ditbl, WinDevtbl* dev, int32_t kind);
// The driver's number of the page's paper name; 0 none.
int32_t zqfpg_PaperByName(Ditbl* ditbl, WinDevtbl* dev);
}

extern "C" {
// The device's settings record brought in line with the working one the
// page changed (DocumentProperties in and out); 0, or -1.
int32_t zqfpg340_intdv(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev);
// The change within the job: the open page ended, the context reset (on the
// recording routes the next page metafile made); 0, or -1.
int32_t zqfpg291_chgresetdc(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev);
// The change with a new job: the document ended, the context deleted and
// made again from the settings record; 0, or -1 (a context that cannot be
// made leaves the device without one: the job's later pages report "21").
int32_t zqfpg290_chgdeldc(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev);
}
