// The pieces of the named-pipe access method QTR5VISX, as its entry
// dispatches to them, and the process-wide work area they share. The
// access method opens and closes the pipes of the drivers' ACBs and keeps
// the record buffer of each; the drivers read and write the pipe
// themselves on the handle the ACB keeps (ACB.handles[0]).
#pragma once

#include <stdint.h>

#include "files/drivers/file_control_block.h"
#include "files/drivers/methods/loaded_method.h"
#include "files/drivers/methods/method_reports.h"
#include "files/drivers/recdrivers.h"
#include "runtime/core/runcore.h"

// The access method's part of an ACB (eye-catcher "ACB"), in the storage of
// the ACB's control area.
struct PipeAcbExtension {
  char eye_catcher[4];
  uint8_t access_type;                  // 0: no other back end in this library
  uint8_t open_state;                   // pipedriver::kOpen, kClosed
  uint8_t reserved_6[2];
  uint32_t buffer_size;                 // of the record buffer
  char* name;                           // points to `name_buffer`
  uint32_t counters[6];                 // what inquiries 2-7 show: never set here
  char name_buffer[1026];               // the pipe's name, NUL-terminated
};

// The access method's part of an RPL (eye-catcher "RPL"), in the storage of
// the RPL's control area: the record buffer and how far the driver got in it.
struct PipeRplExtension {
  char eye_catcher[4];
  uint8_t ended;                        // the last read delivered nothing: the end of the stream
  uint8_t reserved_5[3];
  RCB* rcb;                             // that prepared the RPL
  uint8_t* buffer;                      // the record buffer, made at OPEN
  uint32_t size;
  uint32_t delivered;                   // bytes the last read delivered (inquiry 8)
  uint32_t end;                         // of the valid data in the buffer
  uint32_t position;                    // of the next byte to hand out
  uint8_t length_area[4];               // a variable record's length
  uint8_t* line_area;                   // the text driver's record area of line-sequential files
};

namespace pipedriver {

using access_methods::LockTexts;

inline constexpr uint8_t kOpen = 1, kClosed = 2;

// The ACB's open-status byte (ACB.state).
inline constexpr uint8_t kStateOpened = 0x08;
inline constexpr uint8_t kStateOutput = 0x10;
inline constexpr uint8_t kStateReopenOutput = 0x20;
inline constexpr uint8_t kStateStream = 0x40;
inline constexpr uint8_t kStateFailed = 0x80;

// The pipe name buffer: 1,024 characters and a NUL.
inline constexpr int32_t kNameCharacters = 1024;

// The access method's work area, one per process (PCB.pipe_access_area,
// PCB.services_used_2 PCB_USED2_PIPE_ACCESS while it exists).
struct VWA {
  char eye_catcher[4];                  // "VWA"
  RCB* rcb;                             // of the request that made it
  uint32_t fwa_count;                   // handed out by request 4, not yet freed by 8 (atomic)
  int32_t list_result;                  // of the last list request: 0 or -1
};

// Access-method codes the pipe ACBs carry (AccessMethodCode).
inline constexpr int32_t kEndOfFile = 0x7F01;
inline constexpr int32_t kNotFound = 0x7F04;
inline constexpr int32_t kNotAssigned = 0x7F05;
inline constexpr int32_t kNoSpace = 0x7F06;
inline constexpr int32_t kPhysicalError = 0x7F17;
inline constexpr int32_t kRecordTooLong = 0x7F18;
inline constexpr int32_t kConversionFailed = 0x7F26;

using namespace access_methods::fatal_codes;
using access_methods::reportFatalBlockError;
using access_methods::reportFatalBlockStatus;

// --- work areas (work_areas.cc) ---------------------------------------------
VWA* work_area(PCB* pcb, RCB* rcb, int32_t* lock_result, uint32_t* lock_error);
int32_t release_work_area(PCB* pcb);
LockTexts& file_texts();
int32_t allocate_file_area(PCB* pcb, RCB* rcb, VWA* vwa, void** where, uint32_t size, FileControlBlock* file);
int32_t free_file_area(PCB* pcb, RCB* rcb, VWA* vwa, FileWorkArea* area);

// --- blocks (blocks.cc) -----------------------------------------------------
int32_t prepare_acb(ACB* acb);
int32_t prepare_rpl(RCB* rcb, RPL* rpl);
int32_t inquire(PCB* pcb, ACB* acb);
int32_t rpl_feedback(PCB* pcb, RPL* rpl);
int32_t test_acb(PCB* pcb, ACB* acb);

// --- OPEN and CLOSE (open_close.cc, pipe_names.cc) --------------------------
// The pipe's name from the runtime option the file identifier names: 0, or
// the code of the failure (kNotAssigned, kConversionFailed) or -1.
int32_t find_pipe_name(PCB* pcb, RCB* rcb, ACB* acb);
int32_t open_list(PCB* pcb, RCB* rcb, VWA* vwa, ACB_LIST* list);
int32_t close_list(PCB* pcb, VWA* vwa, ACB_LIST* list);

// --- texts (detail_texts.cc) ------------------------------------------------
int32_t error_field_text(PCB* pcb, char* text, intptr_t code);
int32_t feedback_text(PCB* pcb, char* text, intptr_t code);
int32_t hex_text(char* text, intptr_t code);

}  // namespace pipedriver
