// The page metafiles of the printer routes that record pages (2: a file
// per page named by "METAOUT", "METAFILE" and "PRTPAGEDGT!!!"; 3: a
// temporary file the merge places on a sheet): their names, creation and
// close, and what the job remembers of them.
#pragma once

#include <cstdint>
#include <string>

#include "forms/engine/printer/device/printer_device.h"

namespace formengine {

// "METAOUT" kinds of `PrinterSettings::metafile_kind`.
inline constexpr uint8_t kMetaFile = 1;         // "F": one named file
inline constexpr uint8_t kMetaNumbered = 2;     // "R": a file per page number
inline constexpr uint8_t kMetaBase = 3;         // "M": the base name, rewritten each page
inline constexpr uint8_t kMetaPhysicalStep = 3; // "FP", "RP", "MP": a kind + 3, framed by the printer's page

// A Windows-style name as a path of this system: a drive ("X:") reads as
// the root, every "\" as "/".
std::string native_path(const std::string& name);
// Whether a name is absolute: it begins with a drive or with "/".
bool absolute_name(const char* name);

// The job's memory of its page metafiles: whether a page-numbered name was
// written already, and the temporary metafiles to delete at its end.
bool page_name_written(const WinDevtbl* dev, const std::string& name);
// Records a page-numbered file name as written.
void remember_page_name(WinDevtbl* dev, const std::string& name);
// Records a temporary metafile to delete at the job's end.
void remember_temporary(WinDevtbl* dev, const std::string& name);
// Deletes the temporary metafiles still on disk, forgets the job's names
// and deletes the merge route's reference context.
void release_page_metafiles(WinDevtbl* dev);

// A call trace under the page metafiles' source name.
void metafile_trace(ZqErrCtx* ctx, const char* routine, const char* callee, int32_t line, uint32_t value = 0);

}  // namespace formengine

namespace formengine {
// The open page metafile closed and the next one made; 0, or -1.
int32_t next_page_metafile(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev);
}  // namespace formengine

extern "C" {
// Opens the page's metafile (a named page file, the sheet's next file or a temporary); its context, or null.
void* zqfwr064_opnemf(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev);
// 1 with the name (a path of this system, at most 1,039 characters), or 0
// with the error context filled.
int32_t zqfwr067_emfname(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, char* name);
// Makes an empty temporary file (name beginning "EMF") and keeps its name in the settings; 1, or 0 with the code.
int32_t zqfwr069_gettmpf(ZqErrCtx* ctx, Ditbl* ditbl);
// Page control off the printer route: the next page metafile opened, the overlay entry made; 0 or -1.
int32_t zqfwr055_dspctl(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev);

// The merge route's page control: the reference context, the next page's
// metafile with its coordinate system and default font.
int32_t zqfwr038_emfctl(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev);
// The device context of a device change on the recording routes: mode 1
// resets the printer's context within the job, mode 0 ends the document and
// deletes the context for a new job.
int32_t zqfwr063_deldcemf(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, int32_t mode);
}
