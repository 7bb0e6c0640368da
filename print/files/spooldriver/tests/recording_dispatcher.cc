/*
 * Four of the exported entries run through one function that copies the PSCA and its areas into a
 * list of calls, takes the next scripted answer off a queue, writes it back into the PSCA's areas
 * and returns its result. The driver and the test meet in one process-wide state behind a mutex.
 * Recording comes before answering, so a recorded call shows what the driver handed over and not
 * the answer. Answers are matched to calls by order alone, whichever entry is called, so an unused
 * one goes to the next call unless a reset comes first.
 */
#include "print/files/spooldriver/tests/recording_dispatcher.h"

#include <cstring>
#include <deque>
#include <mutex>

namespace {

using recording_dispatch::Answer;
using recording_dispatch::Call;

struct State {
  std::mutex lock;
  std::vector<Call> calls;
  std::deque<Answer> answers;
  int frees = 0;
  void* last_view = nullptr;
};

// Built on first use, so an entry called during another file's static initialization still finds
// it ready.
State& state() {
  static State s;
  return s;
}

// Copies exactly length bytes, NULs included, without looking for a terminator.
std::string text_of(const char* text, size_t length) {
  return text != nullptr ? std::string(text, length) : std::string("(null)");
}

// The structure every PSCA the driver hands over must have.
std::vector<std::string> check(const PSCA& p, char entry) {
  // Faults are collected instead of asserted, so one call can list several and the test reads them
  // from the recorded call.
  std::vector<std::string> wrong;
  auto expect = [&wrong](bool good, const char* what) {
    if (!good) wrong.emplace_back(what);
  };
  expect(std::memcmp(p.tag, "PSCA", 4) == 0, "tag");
  expect(p.length == sizeof(PSCA), "length");
  expect(p.version == PSCA_VERSION, "version");
  static const char* const kOperations[] = {"OPEN", "CLOS", "READ", "WRIT"};
  // An entry letter other than 'O', 'C' or 'R' is checked as a write.
  const char* operation = entry == 'O' ? kOperations[0] : entry == 'C' ? kOperations[1]
                        : entry == 'R' ? kOperations[2] : kOperations[3];
  expect(std::memcmp(p.operation, operation, 4) == 0, "operation");
  expect(p.status_area != nullptr && p.status_area_size == sizeof(PSCA_STATUS_AREA), "status area");
  expect(p.area2 != nullptr && p.area2_size == sizeof(PSCA_AREA2), "area 2");
  // This bit picks the expected shape: a presentation file has the full area 3 and a resume
  // descriptor, a print file the shorter area 3, no resume descriptor and an encoded-record
  // buffer.
  bool presentation = (p.file_kind & PSCA_PRESENTATION_FILE) != 0;
  expect(p.area3 != nullptr && p.area3_length == (presentation ? sizeof(PSCA_AREA3) : PSCA_PRINT_AREA3_LENGTH),
         "area 3");
  expect(p.dispatcher_work != nullptr && p.routines != nullptr, "work field and routine table");
  expect(p.open_mode_flags != 0, "open mode");
  expect(presentation || (p.print_flags & 0x01), "print flags");
  expect(presentation == (p.resume != nullptr), "resume descriptor");
  if (p.resume != nullptr) {
    expect(p.resume->cell_count == 2 && p.resume->cell_1_size == sizeof(void*) &&
               p.resume->cell_2_size == sizeof(void*) && p.resume->cell_1 != nullptr && p.resume->cell_2 != nullptr,
           "resume cells");
  }
  const PSCA_EXTENSION* x = p.extension;
  expect(x != nullptr, "extension");
  // The checks below read through x, so a null extension ends them here with the faults found so
  // far.
  if (x == nullptr) return wrong;
  expect(x->length == sizeof(PSCA_EXTENSION), "extension length");
  // 65,532 is the two-byte length word plus at most 65,530 bytes of attribute stream.
  expect(x->encoded_buffer_size == (presentation ? 0u : 65532u), "encoded buffer size");
  expect(x->rcb != nullptr, "run unit");
  expect(x->dispatcher_state != nullptr && std::memcmp(x->dispatcher_state, "LDWA", 4) == 0, "LDWA view");
  // Lengths leave out the NUL, so the byte at index length must exist and be zero.
  if (x->resolved_name != nullptr) expect(x->resolved_name[x->resolved_name_length] == '\0', "resolved name end");
  if (x->psfile_value != nullptr) expect(x->psfile_value[x->psfile_value_length] == '\0', "psfile value end");
  expect((p.file_identifier == nullptr) == (p.file_identifier_length == 0), "file identifier");
  return wrong;
}

// The copied structures still hold the driver's own pointers, which may be stale once the driver
// goes on; the strings and vectors beside them stay valid.
Call record(PSCA* p, char entry) {
  Call call{};
  call.entry = entry;
  call.address = p;
  call.psca = *p;
  call.violations = check(*p, entry);
  if (p->status_area != nullptr) call.status = *p->status_area;
  if (p->extension != nullptr) {
    const PSCA_EXTENSION& x = *p->extension;
    call.extension = x;
    call.resolved_name = text_of(x.resolved_name, x.resolved_name_length);
    call.psfile_value = text_of(x.psfile_value, x.psfile_value_length);
  }
  if (p->area3 != nullptr) call.area3.assign(reinterpret_cast<const char*>(p->area3), p->area3_length);
  call.file_identifier = text_of(p->file_identifier, p->file_identifier_length);
  call.fcb_text = p->fcb_text != nullptr ? std::string(p->fcb_text) : std::string("(null)");
  if (p->key_table != nullptr) {
    const uint32_t* words = &p->key_table->entries[0][0];
    // Two words per key: a count of 3 copies 6 words.
    call.keys.assign(words, words + 2 * p->key_table->count);
  }
  if (p->resume != nullptr) call.resume = *p->resume;
  // A null work field leaves this true; the missing pointer shows up as a violation instead.
  call.work_field_zero = true;
  if (p->dispatcher_work != nullptr) {
    const auto* bytes = static_cast<const uint8_t*>(p->dispatcher_work);
    for (size_t i = 0; i < PSCA_DISPATCHER_WORK_WORDS * sizeof(void*); ++i) call.work_field_zero &= bytes[i] == 0;
  }
  return call;
}

int32_t dispatch(PSCA** cell, char entry) {
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  PSCA* p = *cell;
  s.calls.push_back(record(p, entry));
  Answer answer;
  if (!s.answers.empty()) {
    answer = s.answers.front();
    s.answers.pop_front();
  }
  // As the dispatcher does at the start of every call, then the answer.
  if (p->status_area != nullptr) {
    // Padding before cutting gives memcpy its four bytes: "77" becomes "77  ", and "12345" becomes
    // "1234".
    std::string detail = (answer.detail + "    ").substr(0, 4);
    std::string status = (answer.status + "  ").substr(0, 2);
    std::memcpy(p->status_area->detail_code, detail.data(), 4);
    std::memcpy(p->status_area->status, status.data(), 2);
  }
  p->error_code = answer.error_code;
  if (p->extension != nullptr) {
    p->extension->system_error = answer.system_error;
    p->extension->font_flags = answer.font_flags;
    p->extension->destination_mode = answer.destination_mode;
    p->extension->font_table_name = answer.font_table_name;
  }
  // The lock is still held and is not recursive, so act must not call a recording_dispatch
  // function or cause another dispatch.
  if (answer.act) answer.act(p);
  return answer.result;
}

}  // namespace

RECORDING_DISPATCH_API int32_t qfdlopen(PSCA** cell) { return dispatch(cell, 'O'); }
RECORDING_DISPATCH_API int32_t qfdlclse(PSCA** cell) { return dispatch(cell, 'C'); }
RECORDING_DISPATCH_API int32_t qfdlread(PSCA** cell) { return dispatch(cell, 'R'); }
RECORDING_DISPATCH_API int32_t qfdlwrte(PSCA** cell) { return dispatch(cell, 'W'); }
// Frees are counted apart: they use up no scripted answer and do not appear among the calls.
RECORDING_DISPATCH_API int32_t qfdlfree(void* view) {
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  ++s.frees;
  s.last_view = view;
  return 0;
}

void recording_dispatch_reset() {
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  s.calls.clear();
  s.answers.clear();
  s.frees = 0;
  s.last_view = nullptr;
}

void recording_dispatch_script(const Answer& answer) {
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  s.answers.push_back(answer);
}

void recording_dispatch_calls(std::vector<Call>* calls) {
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  *calls = s.calls;
}

int recording_dispatch_frees(void** last_view) {
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  if (last_view != nullptr) *last_view = s.last_view;
  return s.frees;
}
