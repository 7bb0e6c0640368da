// Files the access-method layer opens without the file manager: the
// standard streams (SYSIN, SYSOUT, SYSERR), which the files of a run unit
// share with one text buffer, the other files its drivers serve
// themselves, and dummy files, which have no file behind them.
#pragma once

#include <cstdint>

#include "files/drivers/recdrivers.h"

struct PCB;

namespace recdrivers {

// OPEN of a file the name preparation opened (ACB state 0x40): its handle
// numbers (0 SYSIN, 1 SYSOUT, 2 any other), the run unit's entry of a shared
// stream, and its text buffer when the RPL asks for text records.
void open_direct_file(PCB* pcb, VWA* vwa, ACB* acb);
// CLOSE of such a file: a shared stream's buffer goes with its last user.
void close_direct_file(PCB* pcb, VWA* vwa, ACB* acb);

// Dummy files (ACB access flag 0x10).
inline bool is_dummy(const ACB* acb) { return (acb->access_flags & ACB_ACCESS_DUMMY) != 0; }
void open_dummy_file(PCB* pcb, ACB* acb);
void close_dummy_file(PCB* pcb, ACB* acb);
// What a record request on a dummy file answers: READ the end of the file
// (sequential) or no record, WRITE and START success, REWRITE and DELETE
// no record.
enum class RecordRequest { kRead, kWrite, kRewrite, kDelete, kStart };
int32_t dummy_record_result(const RPL* rpl, RecordRequest request);

}  // namespace recdrivers
