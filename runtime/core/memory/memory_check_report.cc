// The memory check's report: message 71 and the end of the run (mode 1), or
// the memory-check log beside the executable (mode 2), which also records
// every checked program entry and exit.

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "platform/os/logs/log_file.h"
#include "platform/os/processes/os_version.h"
#include "platform/os/processes/process.h"
#include "runtime/core/core_internal.h"

namespace runcore {
namespace {

using platform::os::LogFile;

// The word goes into the log line and is also the first insert of message 71. An event outside the
// five gives an empty word, so the entry is still written, only without its event.
const char* event_word(int32_t event) {
  switch (event) {
    case MMCK_START: return "START";
    case MMCK_END: return "END";
    case MMCK_ALLOC: return "ALLOC";
    case MMCK_FREE: return "FREE";
    case MMCK_TERMINATE: return "TERMINATE";
    default: return "";
  }
}

// Pads to sixteen upper-case digits whatever the address: 0x1000 becomes 0000000000001000. Callers
// put the "0x" in front themselves.
std::string pointer_text(const void* address) {
  char text[24];
  std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(address)));
  return text;
}

// Outside the NT family the minor version decides, and the build is looked at only for minor 0.
// Within it the major version decides, and the minor matters only for 5.
std::string system_name(const platform::os::OsVersion& version) {
  if (!version.nt_family) {
    if (version.minor == 10) return "Windows 98";
    if (version.minor == 90) return "Windows Me";
    if (version.minor != 0) return "Windows 9x";
    switch (version.build) {
      case 950: return "Windows 95 95/95+SP1/OSR1";
      case 1111: return "Windows 95 OSR2/2.1";
      case 1212: return "Windows 95 OSR2.5";
      default: return "Windows 95 FAMILY";
    }
  }
  switch (version.major) {
    case 4: return "Windows NT 4.0";
    case 5:
      switch (version.minor) {
        case 0: return "Windows 2000";
        case 1: return "Windows XP";
        case 2: return "Windows Server 2003 or Windows XP Professional x64 Edition";
        default: return "Windows 2000/XP/Server 2003";
      }
    // Version 6.1 gets this name as well as 6.0; the VL line of the log header carries the exact
    // numbers.
    case 6: return "Windows Vista or Windows Server 2008";
    default: return "Windows NT";
  }
}

// For the run unit's heap `block` is already its RCB. For the process heap it is the PCB, so the
// run unit has to be queried, and the result is null when there is none.
const PROGRAM_CONTROL_AREA* current_program(void* block, int32_t heap_kind) {
  RCB* rcb = heap_kind == MMCK_RUN_UNIT_HEAP ? static_cast<RCB*>(block) : QTR1PCBD()->vector.QTR1GRCB(GRCB_QUERY);
  return rcb ? static_cast<const PROGRAM_CONTROL_AREA*>(rcb->program_control_area) : nullptr;
}

[[noreturn]] void report_damage(PCB* pcb, int32_t heap_kind, int32_t event, const std::string& program,
                                const void* broken, const void* neighbour) {
  std::string address = "BRKADR=0x" + pointer_text(broken);
  MEMORY_CHECK_RECORD record{heap_kind, event, broken, neighbour, {}};
  // The count of 4 includes the record: for message 71 the routing takes the last argument as the
  // record and prints only the three before it. The record lives on this stack frame, so it is
  // valid only during the call.
  pcb->vector.QTR1MESS(pcb, 71, 0, 4, event_word(event), program.c_str(), address.c_str(), &record);
  abnormal_end(pcb, 0, 71);
}

// Without a known system version the lines below the OS heading are left out, but the report
// heading still follows.
std::string log_header() {
  std::string text = "Quorvane MEMORY CHECK\r\n\r\n<APPLICATION INFORMATION>\r\n\r\n APPLICATION NAME : ";
  text += platform::os::executable_path();
  text += "\r\n\r\n<OS INFORMATION>\r\n\r\n";
  if (auto version = platform::os::os_version()) {
    char line[96];
    text += " OS             : " + system_name(*version) + "\r\n";
    std::snprintf(line, sizeof line, " VL             : %u.%u (Build %u)\r\n", version->major, version->minor,
                  version->build);
    text += line;
    text += " SP             : " + version->service_pack + "\r\n";
  }
  text += "\r\n<MEMORY CHECK REPORT>\r\n\r\n";
  return text;
}

// The log stays open in the PCB between calls, so later entries join the same file. Its name
// carries the local time of the first entry: 14:05:09 gives ZEV_MEMCHK-140509.LOG.
LogFile* open_log(PCB* pcb) {
  if (pcb->memory_check_log != nullptr) return static_cast<LogFile*>(pcb->memory_check_log);
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char name[32];
  std::snprintf(name, sizeof name, "ZEV_MEMCHK-%02d%02d%02d.LOG", local.tm_hour, local.tm_min, local.tm_sec);
  std::string path = platform::os::executable_path();
  // Keeps the folder with its slash. With no slash, npos + 1 wraps to 0 and the bare name is used.
  path = path.substr(0, path.rfind('/') + 1) + name;
  std::unique_ptr<LogFile> log = LogFile::create(path);
  if (!log) abnormal_end(pcb, 0, 9999);
  log->write(log_header());
  // The PCB field owns the log from here on, as an untyped pointer; close_log deletes it.
  pcb->memory_check_log = log.release();
  return static_cast<LogFile*>(pcb->memory_check_log);
}

// Closing twice does nothing, and clearing the field makes the next open_log start a new file.
void close_log(PCB* pcb) {
  delete static_cast<LogFile*>(pcb->memory_check_log);
  pcb->memory_check_log = nullptr;
}

// Bytes outside the heap's own blocks are shown as "??": damage may point
// anywhere, and the report must not read memory that is not the heap's.
std::string dump_line(const void* heap_root, const unsigned char* address) {
  std::string line = "   0x" + pointer_text(address) + " ";
  for (int i = 0; i < 16; ++i) {
    char hex[4] = "??";
    // Tested byte by byte, so a line that crosses the heap's edge shows its readable part.
    if (heap_contains(heap_root, address + i, 1)) std::snprintf(hex, sizeof hex, "%02X", address[i]);
    line += hex;
  }
  return line + "\r\n";
}

}  // namespace
}  // namespace runcore

// `block` is the PCB for the process heap and the RCB for the run unit's. The call returns 0 after
// closing the log or recording a plain check; with a damaged block it does not return.
int32_t QTR1MMCK(void* block, int32_t heap_kind, int32_t event, const void* broken, const void* neighbour) {
  using namespace runcore;
  PCB* pcb = QTR1PCBD();
  // Tested first, because this kind names no heap and leaves `block` unused.
  if (heap_kind == MMCK_CLOSE_LOG) {
    close_log(pcb);
    return 0;
  }
  if (heap_kind != MMCK_PROCESS_HEAP && heap_kind != MMCK_RUN_UNIT_HEAP) abnormal_end(pcb, 0, 9999);
  std::string program = program_identification(current_program(block, heap_kind));
  // Any mode but 2 ends the run here, even with a null `broken`. The heap code therefore makes its
  // plain entry and exit calls only in mode 2.
  if (pcb->memory_check_mode != 2) report_damage(pcb, heap_kind, event, program, broken, neighbour);

  // Held from opening to the last write, so that two threads neither create two logs nor mix their
  // entries.
  lock_process(pcb, LOCK_MEMORY_CHECK_LOG);
  LogFile* log = open_log(pcb);
  char line[64];
  std::snprintf(line, sizeof line, " PID=0x%08X TID=0x%08X ", platform::os::process_id(), platform::os::thread_id());
  log->write(std::string(line) + " " + event_word(event) + " " + program + "\r\n\r\n");
  if (broken == nullptr) {
    unlock_process(pcb, LOCK_MEMORY_CHECK_LOG);
    return 0;
  }
  auto* bytes = static_cast<const unsigned char*>(broken);
  const void* heap_root = heap_kind == MMCK_PROCESS_HEAP ? pcb->process_heap : static_cast<RCB*>(block)->heap;
  // The walk passes the address of the block's header, so with 64-bit pointers the first 16 bytes
  // show the mark and total size and the next 16 the two links.
  log->write("   RUNTIME MEMORY BROKEN ADRRESS=0x" + pointer_text(broken) + "\r\n\r\n" +
             "   ADDRESS    +0+1+2+3+4+5+6+7+8+9+A+B+C+D+E+F\r\n" + dump_line(heap_root, bytes) +
             dump_line(heap_root, bytes + 16));
  // The log is closed and the lock given back first, because report_damage never returns.
  close_log(pcb);
  unlock_process(pcb, LOCK_MEMORY_CHECK_LOG);
  report_damage(pcb, heap_kind, event, program, broken, neighbour);
}
