// The user's error procedure (run at an abnormal end) and exit procedure
// (run at STOP RUN or when a fault reaches the runtime's top-level filter),
// and the exit information that tells them why the run ended.

#include <cstring>

#include "platform/os/processes/fault_signals.h"
#include "platform/os/processes/process.h"
#include "runtime/core/core_internal.h"

namespace runcore {
namespace {

constexpr uint32_t kExitInformationBytes = 1026;
constexpr size_t kExitTextBytes = 512;

using ErrorProcedure = int32_t (*)(char* exit_information);
using ExitProcedure = void (*)();

enum : int32_t { kInstall = 0, kRemove = 1 };
enum : int32_t { kDone = 0, kOtherFunction = -1, kAlreadyInstalled = -2, kNoneInstalled = -3, kNotStarted = -4 };

const char* exception_name(uint32_t code) {
  using namespace platform::os;
  switch (code) {
    case kExceptionAccessViolation: return "ACCESS_VIOLATION";
    case kExceptionIntDivideByZero: return "INT_DIVIDE_BY_ZERO";
    case kExceptionIllegalInstruction:
    case kExceptionStackOverflow: return "ILLEGAL_INSTRUCTION";
    case kExceptionInPageError: return "IN_PAGE_ERROR";
    case kExceptionArrayBoundsExceeded: return "ARRAY_BOUNDS_EXCEEDED";
    case kExceptionDatatypeMisalignment: return "DATATYPE_MISALIGNMENT";
    case kExceptionFltDenormalOperand: return "FLT_DENORMAL_OPERAND";
    case kExceptionFltDivideByZero: return "FLT_DIVIDE_BY_ZERO";
    case kExceptionFltInexactResult: return "FLT_INEXACT_RESULT";
    case kExceptionFltInvalidOperation: return "FLT_INVALID_OPERATION";
    case kExceptionFltOverflow: return "FLT_OVERFLOW";
    case kExceptionFltStackCheck: return "FLT_STACK_CHECK";
    case kExceptionFltUnderflow: return "FLT_UNDERFLOW";
    case kExceptionIntOverflow: return "INT_OVERFLOW";
    case kExceptionNoncontinuable: return "NONCONTINUABLE_EXCEPTION";
    case kExceptionPrivInstruction: return "PRIV_INSTRUCTION";
    case kExceptionSingleStep: return "SINGLE_STEP";
    case kExceptionBreakpoint: return "BREAKPOINT";
    default: return "SYSTEM ERROR";
  }
}

void make_exit_information(PCB* pcb) {
  if (pcb->error_procedure_storage != nullptr) return;
  void* buffer = nullptr;
  if (pcb->vector.QTR1MEMO(pcb, MEM_ALLOCATE_ZEROED, &buffer, kExitInformationBytes) != 0 || buffer == nullptr) {
    out_of_memory(pcb);
  }
  pcb->error_procedure_storage = buffer;
}

void clear_process_flag(PCB* pcb, uint8_t flag) { pcb->process_flags &= static_cast<uint8_t>(~flag); }

// What the abnormal end calls: the user's procedure runs once, with the
// exit information.
int32_t call_error_procedure(PCB* pcb) {
  clear_process_flag(pcb, PCB_PROC_ERROR_PROCEDURE);
  auto procedure = reinterpret_cast<ErrorProcedure>(pcb->error_procedure_arguments);
  if (procedure == nullptr) return 0;
  return procedure(static_cast<char*>(pcb->error_procedure_storage));
}

// The runtime's top-level filter: the exit information names the fault,
// the exit procedure runs once, then the previous filter decides.
int32_t runtime_exception_filter(uint32_t code) {
  PCB* pcb = QTR1PCBD();
  bool for_abnormal_end = (pcb->run_flags & PCB_RUN_EXIT_FILTER_BY_ABEND) != 0;
  pcb->option_flags |= PCB_OPT_EXIT_INFO_PRESENT;
  if (!for_abnormal_end) {
    pcb->option_flags |= PCB_OPT_EXIT_INFO_EXCEPTION;
    if (auto* buffer = static_cast<char*>(pcb->error_procedure_storage)) {
      std::strncpy(buffer, exception_name(code), kExitInformationBytes - 1);
    }
  }
  if (pcb->process_flags & PCB_PROC_EXIT_PROCEDURE) {
    clear_process_flag(pcb, PCB_PROC_EXIT_PROCEDURE);
    if (auto procedure = reinterpret_cast<ExitProcedure>(pcb->exit_procedure)) procedure();
  }
  auto previous = reinterpret_cast<platform::os::ExceptionFilter>(pcb->previous_exception_filter);
  if (!for_abnormal_end && previous != nullptr) return previous(code);
  platform::os::set_unhandled_exception_filter(previous);
  return platform::os::kContinueSearch;
}

int32_t function_of(const int32_t* function) { return function != nullptr ? *function : -1; }

}  // namespace

void run_exit_procedure_filter(PCB* pcb) {
  pcb->run_flags |= PCB_RUN_EXIT_FILTER_BY_ABEND;
  reinterpret_cast<platform::os::ExceptionFilter>(pcb->exception_filter)(0);
}

void restore_exception_filter(PCB* pcb) {
  platform::os::set_unhandled_exception_filter(
      reinterpret_cast<platform::os::ExceptionFilter>(pcb->previous_exception_filter));
}

}  // namespace runcore

int32_t CBL_ERROR_PROC(const int32_t* function, void* const* procedure) {
  using namespace runcore;
  PCB* pcb = QTR1PCBD();
  if ((pcb->state_flags & PCB_STATE_STARTED) == 0) return kNotStarted;
  switch (function_of(function)) {
    case kInstall:
      if (pcb->process_flags & PCB_PROC_ERROR_PROCEDURE) return kAlreadyInstalled;
      pcb->error_procedure = reinterpret_cast<void*>(&call_error_procedure);
      pcb->error_procedure_arguments = procedure != nullptr ? *procedure : nullptr;
      make_exit_information(pcb);
      pcb->process_flags |= PCB_PROC_ERROR_PROCEDURE;
      return kDone;
    case kRemove:
      if ((pcb->process_flags & PCB_PROC_ERROR_PROCEDURE) == 0) return kNoneInstalled;
      clear_process_flag(pcb, PCB_PROC_ERROR_PROCEDURE);
      pcb->error_procedure = pcb->error_procedure_arguments = nullptr;
      return kDone;
    default:
      return kOtherFunction;
  }
}

int32_t CBL_EXIT_PROC(const int32_t* function, void* const* procedure) {
  using namespace runcore;
  PCB* pcb = QTR1PCBD();
  if ((pcb->state_flags & PCB_STATE_STARTED) == 0) return kNotStarted;
  switch (function_of(function)) {
    case kInstall:
      if (pcb->process_flags & PCB_PROC_EXIT_PROCEDURE) return kAlreadyInstalled;
      pcb->exit_procedure = procedure != nullptr ? *procedure : nullptr;
      pcb->exception_filter = reinterpret_cast<void*>(&runtime_exception_filter);
      pcb->previous_exception_filter =
          reinterpret_cast<void*>(platform::os::set_unhandled_exception_filter(&runtime_exception_filter));
      pcb->process_flags |= PCB_PROC_EXIT_PROCEDURE;
      make_exit_information(pcb);
      return kDone;
    case kRemove:
      if ((pcb->process_flags & PCB_PROC_EXIT_PROCEDURE) == 0) return kNoneInstalled;
      clear_process_flag(pcb, PCB_PROC_EXIT_PROCEDURE);
      restore_exception_filter(pcb);
      pcb->exit_procedure = pcb->exception_filter = pcb->previous_exception_filter = nullptr;
      return kDone;
    default:
      return kOtherFunction;
  }
}

int32_t CBL_GET_EXIT_INFO(EXIT_INFORMATION_RECORD* record) {
  using namespace runcore;
  PCB* pcb = QTR1PCBD();
  record->kind = 0;
  record->length = 0;
  const auto* text = static_cast<const char*>(pcb->error_procedure_storage);
  if ((pcb->option_flags & PCB_OPT_EXIT_INFO_PRESENT) == 0 || text == nullptr) return 0;
  size_t length = strnlen(text, kExitInformationBytes);
  size_t copied = std::min(length, kExitTextBytes);
  std::memcpy(record->text, text, copied);
  record->length = static_cast<int32_t>(copied);
  record->kind = (pcb->option_flags & PCB_OPT_EXIT_INFO_EXCEPTION) ? 2 : 1;
  return length > kExitTextBytes ? -1 : 0;
}
