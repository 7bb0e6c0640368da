// The file name an ACB is opened with, prepared at OPEN from whatever the
// program's ASSIGN clause gave: a runtime option, the file's own name, the
// printer, a literal or a data-name, a file of a concatenation, or one of
// the standard streams. Files served by the file manager get their name in
// UTF-16 (OPEN converts it to ANSI for the file manager); files served
// without it keep the bytes of their ASSIGN text or option value, and the
// file's own name in UTF-16.
#pragma once

#include <cstdint>

#include "files/drivers/recdrivers.h"

struct PCB;

namespace recdrivers {

// AcbControlArea.name_marker
inline constexpr uint8_t kMarkerSharedStream = 0xFF;
inline constexpr uint8_t kMarkerSharedStreamSecond = 0xFE;
inline constexpr uint8_t kMarkerOwnName = 0xFD;
inline constexpr uint8_t kMarkerPrinter = 0xFB;

// Prepares the ACB's name and sets the access flags its ASSIGN options ask
// for (DUMMY, BSAM, LFS, LBSAM). 0, AMC_NOT_ASSIGNED when there is no name,
// -1 for a name kind the layer does not know (an internal error of the
// caller's), or AMC_CONVERSION when it cannot be converted (the FileControlBlock then
// carries the extra text "CNVER=0X..." in `extra_text`, 32 bytes of the
// caller's that outlive the report).
int32_t prepare_file_name(PCB* pcb, ACB* acb, char* extra_text);

// Whether the printer's name, literals and data-names are prepared as
// bytes: for a file served without the file manager.
inline bool prepared_as_bytes(const ACB* acb) { return acb->control_area.interface_kind != ACB_KIND_FILE_MANAGER; }

}  // namespace recdrivers
