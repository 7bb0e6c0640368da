// The results the native drivers leave in a FileControlBlock (its error
// bit, 16-bit result code and 10-character detail text) and the tables that
// turn the access-method layer's answers into them. The run-time core's
// I/O-error service later turns the result code into the FILE STATUS.
#pragma once

#include <cstdint>

#include "files/drivers/recdrivers.h"

namespace recdrivers {

// The three native organizations: columns of the mapping tables.
enum class NativeOrganization { kIndexed, kRelative, kSequential };

// FileControlBlock.request_flags, the work flags of one request.
inline constexpr uint8_t kErrorFound = 0x04;      // an error was found in this request
inline constexpr uint8_t kRequestFailed = 0x40;   // the request takes its failure path
inline constexpr uint8_t kOwnWorkArea = 0x08;     // the FWA was made by this OPEN
inline constexpr uint8_t kPrimeOpen = 0x20;       // the prime ACB is open (to be closed on failure)
inline constexpr uint8_t kAlternatesOpen = 0x10;  // the alternate ACBs are open
inline constexpr uint8_t kOpenFailure = kErrorFound | kRequestFailed | kOwnWorkArea;

// Every text is ten characters, blank padded.
inline constexpr int kDetailLength = 10;

// Clears the error byte, the request flags and the result code.
void clear_status(FileControlBlock* file);
// Sets a result with the error bit; `text` (up to ten characters) replaces
// the detail text, blank padded; null leaves it as it is.
void set_result(FileControlBlock* file, int16_t code, const char* text);
// A result with the failure flags of an OPEN or an operation.
void fail(FileControlBlock* file, int16_t code, const char* text, uint8_t flags = kErrorFound | kRequestFailed);

// The access method a frame's requests go to: the native layer, or the
// access method of a driver library (the external handler's).
typedef int32_t (*AccessMethodEntry)(void* first, intptr_t request, intptr_t a3, intptr_t a4, intptr_t a5,
                                     intptr_t a6);

// Whoever calls the access method: the run unit's RCB, or the PCB at the
// end of the process, and the access method it calls.
struct LayerCaller {
  void* first;
  AccessMethodEntry entry;
  int32_t request(int32_t code, const void* a3, intptr_t a4 = 0, const void* a5 = nullptr,
                  const void* a6 = nullptr) const;
  int32_t acb_result(ACB* acb) const;   // request 32, sub-code 1
  int32_t rpl_result(RPL* rpl) const;   // request 36, sub-code 1
};

// Request 60 on an ACB (64 on an RPL, with the feedback as its fourth
// argument): the access method writes its text into the file's detail and
// answers the result code.
int16_t acb_text(const LayerCaller& layer, FileControlBlock* file, ACB* acb);
int16_t rpl_text(const LayerCaller& layer, FileControlBlock* file, RPL* rpl, int32_t feedback = 0);
// A lock failure whose extra text the access method keeps: the code, a
// blank detail and the extra-text flag for the report.
void with_extra_text(FileControlBlock* file, int16_t code);

// An OPTIONAL file opened INPUT that is not there is open, with nothing
// behind it: result 7 "*UNCIN OP*", the work area marked, and true. False
// for any other file, whose OPEN fails.
bool take_absent_optional_input(FileControlBlock* file, bool* optional_absent);

// An OPEN whose prime ACB failed (request 44 answered non-zero): the ACB's
// feedback as the file's result, by the native family's rows of the table
// of OPEN results (open_result_table.h). `optional_input` marks an OPTIONAL file
// opened INPUT, whose absence is no failure; it answers true then.
bool map_open_feedback(const LayerCaller& layer, FileControlBlock* file, ACB* acb, NativeOrganization organization,
                       bool* optional_absent);
// An alternate ACB of an indexed file whose OPEN (request 56) failed, by
// the native alternate keys' rows of the same table.
void map_alternate_open_feedback(const LayerCaller& layer, FileControlBlock* file, ACB* acb);
// A CLOSE whose group close failed; `others` are the file's further ACBs
// (alternates, or the other files of a concatenation) checked when the
// prime one shows no error.
void map_close_feedback(const LayerCaller& layer, FileControlBlock* file, ACB* prime, ACB* const* others,
                        uint32_t other_count, NativeOrganization organization);
// A record request that failed: its feedback as the file's result. `keyed`
// says the READ carried a key (AT END is then "no record"). Sets the FWA's
// at-end, no-space and position flags where the feedback asks for them.
void map_operation_feedback(const LayerCaller& layer, FileControlBlock* file, RPL* rpl, FileWorkArea* area,
                            NativeOrganization organization, bool keyed_read);

// 27 or 28 by the open mode (28 for OUTPUT): a conflict of the file's
// attributes.
int16_t attribute_conflict(const FileControlBlock* file);
// 80 or 84 by the open mode (80 for OUTPUT): a key's attributes conflict.
int16_t key_attribute_conflict(const FileControlBlock* file);

}  // namespace recdrivers
