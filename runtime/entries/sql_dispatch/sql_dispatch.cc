// QTR9SQLI: every embedded SQL statement of a compiled program, and the run
// unit's and the process's life-cycle notices, reach the SQL library that
// serves the program: embsql (bound once per process under lock 19) or, for
// EBCDIC-type programs, dpcgateway (bound per run unit).
#include <cstdio>

#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/errors/windows_error.h"
#include "runtime/entries/dbgate.h"

namespace dbgate {
namespace {

constexpr uint32_t kNoMemoryMessage = 370;
constexpr uint32_t kLibraryMessage = 372;
constexpr uint8_t kDpcKind = 5;

[[noreturn]] void end_run_unit(PCB* pcb, int32_t code) {
  pcb->vector.QTR1ABND(pcb, 0, code);
  __builtin_unreachable();
}

void report_library(PCB* pcb, const char* what, uint32_t error) {
  char text[24];
  std::snprintf(text, sizeof text, "CODE=0x%08X", error);
  pcb->vector.QTR1MESS(pcb, kLibraryMessage, 0, 2, what, text);
}

[[noreturn]] void fail_load(PCB* pcb, uint32_t error) {
  report_library(pcb, "LOAD", error);
  end_run_unit(pcb, static_cast<int32_t>(kLibraryMessage));
}

[[noreturn]] void fail_memory(PCB* pcb) {
  pcb->vector.QTR1MESS(pcb, kNoMemoryMessage, 0, 0);
  end_run_unit(pcb, static_cast<int32_t>(kNoMemoryMessage));
}

// Loads `name` from the runtime's installation and stores `entry` in the
// vector slot; the run unit ends when either cannot be found.
void* bind(PCB* pcb, const char* name, const char* entry, VectorRoutine* slot) {
  uint32_t error = 0;
  void* module = platform::os::load_installed_library(name, reinterpret_cast<const void*>(&QTR9SQLI), &error);
  if (module == nullptr) fail_load(pcb, error);
  void* address = platform::os::find_symbol(module, entry);
  if (address == nullptr) {
    platform::os::free_library(module);
    fail_load(pcb, platform::os::kErrorProcNotFound);
  }
  __atomic_store_n(slot, reinterpret_cast<VectorRoutine>(address), __ATOMIC_RELEASE);
  return module;
}

template <typename Block>
Block* run_unit_block(RCB* rcb, void*& where) {
  if (where == nullptr) {
    void* block = nullptr;
    if (rcb->pcb->vector.QTR1TMEM(rcb, MEM_ALLOCATE_ZEROED | MEM_NULL_ON_EXHAUSTION, &block, sizeof(Block)) != 0 ||
        block == nullptr) {
      fail_memory(rcb->pcb);
    }
    where = block;
  }
  return static_cast<Block*>(where);
}

void free_run_unit_block(RCB* rcb, void*& where) {
  rcb->pcb->vector.QTR1TMEM(rcb, MEM_FREE, &where, 0);
  where = nullptr;
}

intptr_t call(VectorRoutine slot, void* first, int32_t request, void* third) {
  return reinterpret_cast<SqlLibraryEntry>(reinterpret_cast<void*>(slot))(first, request, third);
}

SqlProcessState* library_block(PCB* pcb) { return static_cast<SqlProcessState*>(pcb->embedded_sql); }
bool embsql_loaded(PCB* pcb) { return library_block(pcb) != nullptr && library_block(pcb)->module != nullptr; }

int32_t ebcdic_statement(PROGRAM_CONTROL_AREA* area, void* statement) {
  RCB* rcb = area->rcb;
  PCB* pcb = area->pcb;
  bool fresh = rcb->embedded_sql[1] == nullptr;
  auto* context = run_unit_block<DpcRunUnitContext>(rcb, rcb->embedded_sql[1]);
  if (fresh) {
    context->kind = kDpcKind;
    context->module = bind(pcb, "dpcgateway.DLL", "QTR9DPC", &pcb->vector.sql_library_42);
  }
  context->format_level = area->format_level;
  return static_cast<int32_t>(call(pcb->vector.sql_library_42, area, kSqlStatement, statement));
}

void bind_embsql(PCB* pcb) {
  const bool locked = !pcb->single_thread;
  if (locked) pcb->vector.QTR1SSYC(pcb, SSYC_LOCK, LOCK_SQL_LIBRARY, nullptr);
  if (library_block(pcb) == nullptr) {
    void* block = nullptr;
    if (pcb->vector.QTR1MEMO(pcb, MEM_ALLOCATE_ZEROED | MEM_NULL_ON_EXHAUSTION, &block, sizeof(SqlProcessState)) != 0 ||
        block == nullptr) {
      fail_memory(pcb);
    }
    auto* library = static_cast<SqlProcessState*>(block);
    library->library_kind = 3;
    library->module = bind(pcb, "embsql.DLL", "QTR9ODBC", &pcb->vector.sql_library_40);
    __atomic_store_n(&pcb->embedded_sql, block, __ATOMIC_RELEASE);
  }
  if (locked) pcb->vector.QTR1SSYC(pcb, SSYC_UNLOCK, LOCK_SQL_LIBRARY, nullptr);
}

int32_t statement(PROGRAM_CONTROL_AREA* area, void* third) {
  const auto* block = static_cast<const SqlStatementBlock*>(third);
  if (block == nullptr || block->interface_record == nullptr || block->interface_record->level != 2) return 0;
  const uint8_t code_set = area->code_set & 0x1F;
  if (code_set == CODE_SET_MAKER || code_set == CODE_SET_MAKER_LATIN) return ebcdic_statement(area, third);
  PCB* pcb = area->pcb;
  RCB* rcb = area->rcb;
  bind_embsql(pcb);
  auto* context = run_unit_block<SqlThreadState>(rcb, rcb->embedded_sql[0]);
  context->work_area_base = area->data_base;
  context->code_set = code_set;
  context->format_level = area->format_level;
  library_block(pcb)->format_level = area->format_level;
  return static_cast<int32_t>(call(pcb->vector.sql_library_40, rcb, kSqlStatement, third));
}

// The end of a run unit: dpcgateway is told and unloaded, embsql is told
// and stays loaded; both contexts go.
int32_t run_unit_end(RCB* rcb, void* third) {
  PCB* pcb = rcb->pcb;
  intptr_t answer = 0;
  if (auto* dpc = static_cast<DpcRunUnitContext*>(rcb->embedded_sql[1])) {
    if (dpc->module != nullptr) {
      if (dpc->kind == kDpcKind) answer = call(pcb->vector.sql_library_42, rcb, kSqlRunUnitEnd, third);
      if (!platform::os::free_library(dpc->module)) report_library(pcb, "FREE", platform::os::kErrorInvalidHandle);
    }
    free_run_unit_block(rcb, rcb->embedded_sql[1]);
  }
  if (rcb->embedded_sql[0] != nullptr) {
    if (embsql_loaded(pcb)) answer = call(pcb->vector.sql_library_40, rcb, kSqlRunUnitEnd, third);
    free_run_unit_block(rcb, rcb->embedded_sql[0]);
  }
  return static_cast<int32_t>(answer);
}

int32_t process_end(PCB* pcb, void* third) {
  SqlProcessState* library = library_block(pcb);
  if (library == nullptr) return 0;
  intptr_t answer = 0;
  if (library->module != nullptr && !(pcb->state_flags & PCB_STATE_DETACHING)) {
    answer = call(pcb->vector.sql_library_40, pcb, kSqlProcessEnd, third);
    platform::os::free_library(library->module);
    pcb->vector.sql_library_40 = nullptr;
  }
  void* block = library;
  pcb->vector.QTR1MEMO(pcb, MEM_FREE, &block, 0);
  pcb->embedded_sql = nullptr;
  return static_cast<int32_t>(answer);
}

}  // namespace
}  // namespace dbgate

extern "C" int32_t QTR9SQLI(void* first, int32_t request, void* third) {
  using namespace dbgate;
  switch (request) {
    case kSqlStatement:
      return statement(static_cast<PROGRAM_CONTROL_AREA*>(first), third);
    case kSqlRunUnitEnd:
      return run_unit_end(static_cast<RCB*>(first), third);
    case kSqlProgramCancelled: {
      auto* rcb = static_cast<RCB*>(first);
      if (rcb->embedded_sql[0] == nullptr || !embsql_loaded(rcb->pcb)) return 0;
      return static_cast<int32_t>(call(rcb->pcb->vector.sql_library_40, rcb, request, third));
    }
    case kSqlRefreshBase: {
      auto* area = static_cast<PROGRAM_CONTROL_AREA*>(first);
      RCB* rcb = area->rcb;
      if (rcb->embedded_sql[0] == nullptr || !embsql_loaded(rcb->pcb)) return 0;
      static_cast<SqlThreadState*>(rcb->embedded_sql[0])->work_area_base = area->data_base;
      return static_cast<int32_t>(call(rcb->pcb->vector.sql_library_40, rcb, request, third));
    }
    case kSqlObjectEnded: {
      PCB* pcb = static_cast<RCB*>(first)->pcb;
      if (!embsql_loaded(pcb)) return 0;
      return static_cast<int32_t>(call(pcb->vector.sql_library_40, pcb, request, third));
    }
    case kSqlProcessEnd:
      return process_end(static_cast<PCB*>(first), third);
    default: {
      PCB* pcb = static_cast<PROGRAM_CONTROL_AREA*>(first)->pcb;
      pcb->vector.QTR1MESS(pcb, 9999, 0, 0);
      end_run_unit(pcb, 9999);
    }
  }
}
