// The access-method layer's pieces, as the entry QTR5VIOS dispatches to
// them. Each request works on blocks the driver owns and on the layer's
// areas: the run unit's VWA and the process's message area.
#pragma once

#include <stdint.h>

#include "files/drivers/recdrivers.h"
#include "runtime/core/runcore.h"

namespace recdrivers {

// Internal errors (message 400 and the end of the run). The PCB form serves
// the errors found without a file-manager exchange, the RCB form those of
// the exchanges; error code 1 (a request the layer does not serve) names
// the request instead of an error. A block is an ACB, or an RPL when the
// error code's high nibble is above 6.
inline constexpr uint32_t kUnservedRequest = 1;
[[noreturn]] void internal_error(PCB* pcb, const void* block, uint32_t code);
[[noreturn]] void internal_error_pcb_form(PCB* pcb, const void* block, uint32_t code);
[[noreturn]] void internal_error_rcb_form(PCB* pcb, const void* block, uint32_t code);
[[noreturn]] void unserved_request(PCB* pcb, const void* block, int32_t request);
// The 48 characters of an internal error's text, without the NUL.
void internal_error_text(char text[49], bool rcb_form, const void* block, uint32_t code);

// Hexadecimal digits of a value's bytes in memory order (least significant
// byte first), two upper-case digits a byte: 0x0139 in two bytes is "3901".
void memory_order_hex(char* out, uint32_t value, int bytes);

// The file-kind table: the type code of a kind name, and the name reported
// for a type code.
uint8_t type_of_kind_name(const char kind_name[4]);
const char* reported_name_of_type(uint8_t type);
inline bool served_by_file_manager(uint8_t type) { return type < 16 || type == ACB_TYPE_TEXT; }

// The run unit's VWA: made at its first request (with the options read),
// null when no memory was left for it.
VWA* work_area_of(RCB* rcb);
VWA* make_work_area(RCB* rcb);
int32_t end_work_area(RCB* rcb);

// Runtime options of the layer, read once per run unit into the VWA.
void read_access_options(PCB* pcb, VWA* vwa);

// The process's file-manager client and message area.
void register_with_file_manager(PCB* pcb, const VWA* vwa);
int32_t end_file_manager_client(PCB* pcb);
int32_t force_file_manager_down(PCB* pcb);
AccessMethodMessageArea* message_area_of(PCB* pcb);

// File work areas (requests 4 and 8).
int32_t allocate_file_work_area(RCB* rcb, VWA* vwa, FileWorkArea** where, uint32_t size, FileControlBlock* file);
int32_t free_file_work_area(PCB* pcb, RCB* rcb, FileWorkArea* area);
// The extra text of a failed lock (-2 timed out, -3 failed with `error`;
// an abandoned lock, -1, has none), kept in the process message area and
// handed to the file by its pointer and length.
void lock_failure_text(PCB* pcb, FileControlBlock* file, int32_t result, uint32_t error);

// Blocks (requests 12 to 40).
int32_t initialize_acb(VWA* vwa, ACB* acb);
int32_t initialize_rpl(RCB* rcb, RPL* rpl);
[[noreturn]] void change_acb(PCB* pcb, ACB* acb);
int32_t change_rpl(PCB* pcb, RPL* rpl);
int32_t query_acb(PCB* pcb, ACB* acb);
int32_t query_rpl(PCB* pcb, RPL* rpl);
int32_t test_acb(PCB* pcb, ACB* acb);
// The kind name an open ACB reports: the file manager's for its files.
void set_reported_kind(ACB* acb);

// The results of an ACB's last OPEN or CLOSE and of an RPL's last record
// request, as AccessMethodCodes.
int32_t mapped_acb_result(PCB* pcb, ACB* acb);
int32_t mapped_rpl_result(PCB* pcb, RPL* rpl);

// Error texts (requests 60, 64, 68).
int32_t acb_error_text(PCB* pcb, VWA* vwa, ACB* acb);
int32_t rpl_error_text(PCB* pcb, VWA* vwa, RPL* rpl);
int32_t code_text(char* destination, int32_t number);

// Whether the process runs single-threaded (no lock is taken then).
inline bool single_threaded(const PCB* pcb) { return pcb->single_thread != 0; }

}  // namespace recdrivers
