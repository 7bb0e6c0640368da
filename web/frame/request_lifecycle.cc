#include "web/frame/request_lifecycle.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/os/memory/heap.h"
#include "platform/os/processes/environment.h"
#include "web/frame/binding.h"
#include "web/frame/entry_frame.h"
#include "web/frame/internal_access.h"
#include "web/frame/temporary_area.h"
#include "web/request/request_intake.h"
#include "web/response/response_header.h"
#include "web/services/messages.h"
#include "web/services/keyed_list.h"
#include "web/services/private_heaps.h"
#include "web/services/runtime_info.h"
#include "web/services/text_codes.h"
#include "web/services/trace_log.h"
#include "web/session/session_cookie.h"
#include "web/session/session_entries.h"

namespace websub {
namespace {

std::atomic<WBSUB_PROCESS_BLOCK*> the_process_block{nullptr};

// The lock of the process block's creation. Every name of these kernel
// objects carries the process id, so it is a lock of this process alone.
std::mutex& process_block_lock() {
  static std::mutex lock;
  return lock;
}

// The block lives while the library is loaded: unloading releases it. The
// record of the library's heaps may be gone by then; the heap goes directly.
struct ProcessBlockRelease {
  ~ProcessBlockRelease() {
    if (WBSUB_PROCESS_BLOCK* block = the_process_block.exchange(nullptr)) platform::os::Heap::destroy(block->heap);
  }
} release_at_unload;

bool make_process_block() {
  if (the_process_block.load() != nullptr) return true;
  std::lock_guard guard(process_block_lock());
  if (the_process_block.load() != nullptr) return true;
  platform::os::Heap* heap = nullptr;
  auto* block = static_cast<WBSUB_PROCESS_BLOCK*>(WBSUB_ALLOC_QUIET(&heap, sizeof(WBSUB_PROCESS_BLOCK)));
  if (block == nullptr) return false;
  block->heap = heap;
  // The key words of the session cookies come from the system's random
  // source: a generator seeded with clock and ids could be guessed.
  if (!random_words(block->key_words, 2)) {
    destroy_private_heap(heap);
    return false;
  }
  the_process_block.store(block);
  return true;
}

int32_t init_error_end(WBSUB_WORK_AREA* work, int32_t code) {
  work->WBSUB_RESULT = code;
  WBSUB_TRACE(work, "WBSUB_INIT error end", 3);
  return -1;
}

// Refuses the runtime codes the library cannot serve (step 2).
bool runtime_code_accepted(WBSUB_WORK_AREA* work, int32_t kind) {
  static const char* const kLines[] = {
      "COBOL internal code is JIS8+SJIS",     "COBOL internal code is UTF8+UCS2L",
      "COBOL internal code is EUC_KANA(EUC)", "COBOL internal code is EUC_KANA(JIS8)",
      "COBOL internal code is EBCDIC+YMK",
  };
  if (kind < 0 || kind > 4) {
    init_error_end(work, WBSUB_RUNTIME_INFO_MISSING);
    return false;
  }
  WBSUB_TRACE(work, kLines[kind], 99);
  if (kind > 1) {
    init_error_end(work, WBSUB_CODE_NOT_SUPPORTED);
    return false;
  }
  return true;
}

void fill_new_area(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, platform::os::Heap* heap, int32_t kind) {
  const Binding& binding = current_binding();
  WBSUB_TRACE(work, "Allocating memory for common work area", 99);
  WBSUB_TRACE(work, "Initialization of common work area", 99);
  work->WBSUB_HEAP = heap;
  work->WBSUB_WORK_ADDR = area;
  work->WBSUB_VARLENGTH = sizeof(WBSUB_INTERNAL_AREA);
  work->WBSUB_AREA_STATE = '1';
  area->runtime_code_kind = kind;
  area->trace.level = -1;
  std::memcpy(work->WBSUB_HEADER, WBSUB_AREA_HEADER, sizeof work->WBSUB_HEADER);
  area->detailed_code = work->WBSUB_RESULT;
  fill_binding_tag(area->ID_HEADER);
  work->WBSUB_V = WBSUB_LEVEL;
  area->version_level = WBSUB_LEVEL;
  work->WBSUB_AREA_MARK = '4';
  area->area_mark = '4';
  work->WBSUB_BINDING = binding.mark;
  area->binding_mark = binding.mark;
  work->WBSUB_SEARCH_COUNT = 1;
}

void set_code_lists(WBSUB_INTERNAL_AREA* area) {
  if (area->default_item_kind != '3' && area->default_item_kind != '6') return;
  auto set = [](WBSUB_CODESET_ENTRY& entry, const char* local, const char* name) {
    std::strncpy(entry.in_local, local, sizeof entry.in_local - 1);
    std::strncpy(entry.iconv_para, name, sizeof entry.iconv_para - 1);
  };
  set(area->IN_CODESET[0], "sjis", "SJIS");
  set(area->IN_CODESET[1], "euc", "S90");
  area->in_codeset_count = 2;
  set(area->OUT_CODESET, "sjis", "SJIS");
  area->input_conversion = 1;
  area->output_conversion = 1;
}

}  // namespace

WBSUB_PROCESS_BLOCK* process_block() { return the_process_block.load(); }

int32_t init_request(WBSUB_WORK_AREA* work) {
  if (work == nullptr) return -1;
  const Binding& binding = current_binding();
  work->WBSUB_AREA_STATE = '2';
  work->WBSUB_RESULT = 0;
  WBSUB_TRACE(work, "WBSUB_INIT start", 3);
  int32_t kind = runtime_code_kind();
  if (!runtime_code_accepted(work, kind)) return -1;
  if (binding.has_process_block && !make_process_block()) {
    WBSUB_TRACE(work, "The work area of the Web subroutine could not be acquired.", 3);
    return init_error_end(work, WBSUB_OUT_OF_MEMORY);
  }
  if (binding.context_required != (work->WBSUB_SERVER_CONTEXT != nullptr)) {
    int32_t code = binding.context_required ? WBSUB_NO_SERVER_CONTEXT : WBSUB_BAD_WORK_AREA;
    report_temporary(work, code);
    return init_error_end(work, code);
  }
  if (work->WBSUB_WORK_ADDR != nullptr) {
    report_temporary(work, WBSUB_ALREADY_ACTIVE);
    return init_error_end(work, WBSUB_ALREADY_ACTIVE);
  }
  platform::os::Heap* heap = nullptr;
  auto* area = static_cast<WBSUB_INTERNAL_AREA*>(WBSUB_ALLOC_QUIET(&heap, sizeof(WBSUB_INTERNAL_AREA)));
  if (area == nullptr) {
    report_temporary(work, WBSUB_OUT_OF_MEMORY);
    work->WBSUB_WORK_ADDR = nullptr;
    work->WBSUB_VARLENGTH = 0;
    work->WBSUB_AREA_STATE = '2';
    WBSUB_TRACE(work, "Out of Memory for Work Area", 3);
    return init_error_end(work, WBSUB_OUT_OF_MEMORY);
  }
  if (!set_product_kinds(area, kind)) {
    WBSUB_TRACE(work, "Acquisition failure of product information", 99);
    report_temporary(work, WBSUB_RUNTIME_INFO_MISSING);
    destroy_private_heap(heap);
    return init_error_end(work, WBSUB_RUNTIME_INFO_MISSING);
  }
  fill_new_area(work, area, heap, kind);
  // Every form reads it: a site whose forms send half-width katakana says
  // so here, whichever server runs the program.
  auto in_code = platform::os::get_environment("@ZEV_WEB_IN_CODE");
  area->in_code_choice = in_code && *in_code == "SJIS" ? '3' : 'X';
  area->output_code = area->default_item_kind;
  if (kind == 1) {
    char out_code = WBSUB_OUT_CODE();
    if (out_code == kInvalidOutCode) {
      area->detailed_code = WBSUB_BAD_OUT_CODE;
      WBSUB_PUT_ERR(work);
      work->WBSUB_RESULT = WBSUB_BAD_OUT_CODE;
    } else {
      area->output_code = out_code;
    }
  }
  set_code_lists(area);
  // A warning of the set-up (3065) stays the result unless the request
  // gives its own.
  const int32_t warning = work->WBSUB_RESULT;
  area->detailed_code = 0;
  int32_t result = read_request(work, area);
  if (result == 0 && work->WBSUB_RESULT == 0) work->WBSUB_RESULT = warning;
  if (binding.has_process_block && work->WBSUB_WORK_ADDR == area) WBSUB_ATTACH_SESSION(work, area);
  return result;
}

int32_t free_request(WBSUB_WORK_AREA* work) {
  if (work == nullptr) return -1;
  WBSUB_TRACE(work, "WBSUB_FREE start", 3);
  work->WBSUB_RESULT = 0;
  if (current_binding().context_required && work->WBSUB_SERVER_CONTEXT == nullptr) {
    work->WBSUB_RESULT = WBSUB_NO_SERVER_CONTEXT;
    WBSUB_TRACE(work, "WBSUB_FREE error end", 3);
    return -1;
  }
  WBSUB_INTERNAL_AREA* area = attached_area(work);
  if (area == nullptr) {
    // Never initialised, or an address this library did not hand out (a
    // damaged area, or one of another web library, which that library
    // still frees): nothing is read or released through it.
    trace_temporary(work, "Work Area pointer is NULL", 3);
    report_temporary(work, WBSUB_BAD_WORK_AREA);
    work->WBSUB_RESULT = WBSUB_BAD_WORK_AREA;
  } else {
    // A client that refuses the header will refuse it again: the request
    // is released all the same (a server would hold it for ever), and the
    // failed write is FREE's result. A buffering form sends its bytes now.
    bool written = write_header_once(work, area) == 0;
    if (!current_binding().flush_client(work) || !written) fail_with(work, WBSUB_WRITE_FAILED);
    detach_session(work, area);
    release_request_lists(area);
    destroy_private_heap(work->WBSUB_HEAP);
    work->WBSUB_HEAP = nullptr;
    work->WBSUB_WORK_ADDR = nullptr;
  }
  if (work->WBSUB_RESULT != 0) {
    WBSUB_TRACE(work, "WBSUB_FREE error end", 3);
    return -1;
  }
  WBSUB_TRACE(work, "WBSUB_FREE end", 3);
  return 0;
}

}  // namespace websub
