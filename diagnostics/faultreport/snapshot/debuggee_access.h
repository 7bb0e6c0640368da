// The report's calls into the attachment of the failed process. They turn
// its results into the report's own records, reduce its error codes to
// done / not found / out of memory and end the run through the fatal path
// on everything else (internal errors carry this layer's numbers or the
// attachment's detail code).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "diagnostics/faultreport/attach/attach_handle.h"

namespace faultreport {

// What the snapshot sees of a reported event.
enum : int32_t {
  kFailureEnded = 5,
  kFailureException = 6,
  kFailureCobolNotice = 15,
  kFailureNoResponse = 16,
  kFailureWatchHit = 17,
};

// Internal error numbers of this layer.
enum : int32_t {
  kInternalAttachNoProcess = 10100,
  kInternalAttachTwice = 10102,
  kInternalAttachResult = 10103,
  kInternalEndResult = 10110,
  kInternalEndNoHandle = 10111,
  kInternalWaitResult = 10121,
  kInternalStopType = 10150,
};

struct FailureEvent {
  int32_t kind = 0;
  uint32_t thread_id = 0;
  uint32_t exception_code = 0;
  AddressDescriptor where;
  std::string message_text;  // the COBOL notice's text
  bool dump_flag = false;
  bool area_broken = false;  // the notice names a damaged area
  unsigned char broken_area[48] = {};
};

struct LoadedModule {
  std::string file_name;
  std::string folder;
  uint64_t start = 0;
  uint64_t end = 0;
};

// Attaches and keeps the attachment; failures end the run (0x40000006,
// 0x40000007, "SYSTEM ERROR", exit code -5 when memory ran out).
void attach_failed_process(uint32_t process_id, int event_fd, const WatchArea* watch);

// Ends the process with `exit_code` and forgets the attachment: 0; 1 when
// the process raised an unhandled fault while being ended (the attachment
// stays); 0 without an attachment.
int32_t end_debugging(int32_t exit_code);

// Waits for the next reportable event; `pass_on` hands a pending fault to
// the process. 0, or 100 when memory ran out.
int32_t next_failure_event(bool pass_on, FailureEvent& event);

// The fault hook's exports in the failed process: the runtime's
// initialization file, the program name and the run-time mode record.
struct FaultHookData {
  bool has_file_name = false;
  std::string file_name;
  bool has_program_name = false;
  std::string program_name;
  int32_t thread_mode = -1;
  int32_t code_set = -1;
  int32_t reserved = -1;
  std::string product_version;
};
FaultHookData read_fault_hook_data();

// One entry per module, in the table's order.
std::vector<LoadedModule> list_loaded_modules();

// The environment block ("name=value" texts each NUL-ended) and the
// command line read at the attach; null when they could not be read.
const std::string* attached_environment();
const std::string* attached_command_line();

}  // namespace faultreport
