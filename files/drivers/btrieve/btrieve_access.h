// The pieces of the Btrieve access method QTR5VISB, as its entry dispatches
// to them, and the process-wide work area they share. The drivers build ACBs
// and RPLs (access_method_blocks.h) with room for this access method's
// extension right behind each, and send them here; the record operations go
// from the drivers to Btrieve through the RPL's routine table.
#pragma once

#include <stdint.h>

#include "files/drivers/file_control_block.h"
#include "files/drivers/methods/loaded_method.h"
#include "files/drivers/methods/method_reports.h"
#include "files/drivers/recdrivers.h"
#include "outside/wbtrv32/wbtrv32.h"
#include "runtime/core/runcore.h"

// The Btrieve call as the drivers issue it: (operation, position block, data
// buffer, 16-bit data length, key buffer, key number); the Btrieve status.
using BtrieveCallEntry = int32_t (*)(int32_t, void*, void*, uint16_t*, void*, int32_t);

// The routine table of an access type: 13 slots; for Btrieve 0, 3, 6-12
// hold BtrieveCall.
struct BtrieveRoutineTable {
  BtrieveCallEntry slot[13];
};

// The data buffer holds the file layout of Create and Stat: a header
// and 119 key segments at most.
inline constexpr uint32_t kBtrieveDataBuffer = 1920;
inline constexpr int32_t kBtrieveSegmentRoom =
    static_cast<int32_t>((kBtrieveDataBuffer - sizeof(BtrieveFileLayout)) / sizeof(BtrieveKeySegment));

// The access method's part of an ACB (eye-catcher "ACB"), right behind it.
struct BtrieveAcbExtension {
  char eye_catcher[4];
  uint8_t access_type;                  // 6 Btrieve, 16 a kind without a file
  uint8_t vwa_byte;                     // copied from the VWA (0)
  uint8_t name_source;                  // 253 a literal, 255 a standard stream, else 0
  uint8_t loaded;                       // kStatisticsLoaded, kKeyInformationLoaded
  char* file_name;                      // points to `name`
  const char* name_text;                // where the name came from
  uint32_t work[2];
  uint8_t variable_length;              // from Stat
  uint8_t duplicates;                   // of the ACB's key, from Stat
  uint16_t key_position;                // relative, from 0
  uint16_t key_length;                  // sum of the key's segment lengths
  uint16_t zero;
  uint32_t record_length;               // from Stat
  uint32_t work_2[2];
  uint32_t records;                     // from Stat
  uint32_t work_3;
  uint8_t open_state;                   // kPrepared, kOpen, kClosed
  uint8_t position_block[kBtrPositionBlockSize];
  int32_t segments;                     // key segments written into the layout
  uint8_t data[kBtrieveDataBuffer];     // the file layout for Create and Stat
  char name[1025];                      // the file's name, NUL-terminated
};

// The access method's part of an RPL (eye-catcher "RPL"), right behind it.
struct BtrieveRplExtension {
  char eye_catcher[4];
  RCB* rcb;                             // that set the RPL up
  uint32_t* designated;                 // access type 16: points to work[1]
  int16_t* secondary_code;              // work word 1: stays null with this library's drivers
  uint32_t work[2];
  void* buffer;                         // freed by CLOSE when set
  uint32_t tail[2];                     // inquiry 8 answers the second
};

// What the drivers allocate for a key's ACB and its RPL.
inline constexpr uint32_t kBtrieveAcbStorage = sizeof(ACB) + sizeof(BtrieveAcbExtension);
inline constexpr uint32_t kBtrieveRplStorage = sizeof(RPL) + sizeof(BtrieveRplExtension);

namespace btreedriver {

inline constexpr uint8_t kAccessBtrieve = 6;
inline constexpr uint8_t kAccessNone = 16;
inline constexpr uint8_t kStatisticsLoaded = 1;
inline constexpr uint8_t kKeyInformationLoaded = 2;
inline constexpr uint8_t kPrepared = 0, kOpen = 1, kClosed = 2;

// The ACB's open-status byte (ACB.state).
inline constexpr uint8_t kStateOpened = 0x08;
inline constexpr uint8_t kStateCreate = 0x10;
inline constexpr uint8_t kStateRecreate = 0x20;
inline constexpr uint8_t kStateStream = 0x40;
inline constexpr uint8_t kStateFailed = 0x80;
inline bool acb_failed(const ACB* acb) { return (acb->state & 0xC0) == kStateFailed; }

// The access method's work area, one per process (PCB.btrieve_access_area,
// PCB.services_used PCB_USED_BTRIEVE_ACCESS while it exists).
struct VWA {
  char eye_catcher[4];                  // "VWA"
  RCB* rcb;                             // of the request that made it
  FileWorkArea* last_fwa;
  uint32_t fwa_count;                   // handed out by request 4, not yet freed by 8 (atomic)
  uint8_t access_type;                  // kAccessBtrieve, given to every ACB of a kind below 16
  uint8_t extension_byte;               // 0
  const BtrieveRoutineTable* filled[2]; // index 0 access type 16, index 1 Btrieve; set at the first OPEN
  int32_t list_result;                  // of the last list request: 0, -1, -2
  uint32_t acb_distance;                // from a driver's ACB to its RPL
  uint32_t acb_count;
  ACB* last_primary;
  ACB* last_based;
  ACB* current;
  int32_t range_flag;                   // of the last request 60
  BtrieveRoutineTable tables[2];
};

using namespace access_methods::fatal_codes;
inline constexpr uint32_t kKeyOfClosedFile = 22;
inline constexpr uint32_t kKindTestOfClosedFile = 37;
inline constexpr uint32_t kStatisticsFailed = 35;
inline constexpr uint32_t kKeyInformationFailed = 36;

using access_methods::reportFatalBlockError;
using access_methods::reportFatalBlockStatus;

inline BtrieveAcbExtension* extension_behind(ACB* acb) { return reinterpret_cast<BtrieveAcbExtension*>(acb + 1); }
inline BtrieveRplExtension* extension_behind(RPL* rpl) { return reinterpret_cast<BtrieveRplExtension*>(rpl + 1); }
inline BtrieveFileLayout* file_layout(BtrieveAcbExtension* ext) { return reinterpret_cast<BtrieveFileLayout*>(ext->data); }
inline BtrieveKeySegment* segment(BtrieveAcbExtension* ext, int32_t index) {
  return reinterpret_cast<BtrieveKeySegment*>(ext->data + sizeof(BtrieveFileLayout)) + index;
}

// --- the Btrieve interface (btrieve_calls.cc) -------------------------------
int32_t BtrieveCall(int32_t operation, void* position_block, void* data, uint16_t* length, void* key,
                    int32_t key_number);
int32_t BtrieveCallWithClient(int32_t operation, void* position_block, void* data, uint16_t* length, void* key,
                              int32_t key_number, void* client);
int32_t BtrieveStop();

// --- work areas (work_areas.cc) ---------------------------------------------
VWA* work_area(PCB* pcb, RCB* rcb, int32_t* lock_result, uint32_t* lock_error);
int32_t release_work_area(PCB* pcb);
access_methods::LockTexts& file_texts();
int32_t allocate_file_area(PCB* pcb, RCB* rcb, VWA* vwa, void** where, uint32_t size, FileControlBlock* file);
int32_t free_file_area(PCB* pcb, RCB* rcb, VWA* vwa, FileWorkArea* area);

// --- blocks and inquiries (blocks.cc, statistics.cc) ------------------------
int32_t prepare_acb(PCB* pcb, RCB* rcb, VWA* vwa, ACB* acb);
int32_t prepare_rpl(PCB* pcb, RCB* rcb, VWA* vwa, RPL* rpl);
int32_t inquire(PCB* pcb, RCB* rcb, VWA* vwa, ACB* acb);
int32_t rpl_feedback(PCB* pcb, RCB* rcb, VWA* vwa, RPL* rpl);
int32_t test_acb(PCB* pcb, RCB* rcb, VWA* vwa, ACB* acb);
// The ACB status map on its feedback.
int32_t mapped_acb_status(const ACB* acb);
void load_statistics(PCB* pcb, ACB* acb);
void load_key_information(PCB* pcb, ACB* acb);
// The current kind name of an opened file from the kind table.
void set_opened_kind(ACB* acb);

// --- OPEN, CLOSE, UNLOCK (open_close.cc) ------------------------------------
int32_t open_list(PCB* pcb, RCB* rcb, VWA* vwa, ACB_LIST* list);
int32_t close_list(PCB* pcb, RCB* rcb, VWA* vwa, ACB_LIST* list);
int32_t open_alternate_list(PCB* pcb, RCB* rcb, VWA* vwa, ACB_LIST* list);
int32_t unlock_list(VWA* vwa, ACB_LIST* list);
// The routine table of the access type, filled at its first OPEN.
const BtrieveRoutineTable* routine_table(VWA* vwa, uint8_t access_type);

// --- texts (detail_texts.cc) ------------------------------------------------
int32_t error_field_text(VWA* vwa, char* text, intptr_t code);
int32_t feedback_text(char* text, intptr_t code);
int32_t hex_text(char* text, intptr_t code);

}  // namespace btreedriver
