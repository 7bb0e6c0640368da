// The dispatcher's entries: OPEN checks the control area, edits the
// resolved name and chooses the destination; READ, WRITE and CLOSE go to
// the destination chosen at OPEN; qfdlfree releases the bound libraries at
// the end of the runtime.

#include <cstring>
#include <string_view>

#include "platform/os/libraries/dynamic_library.h"
#include "print/files/presdispatch/adapters.h"
#include "print/files/presdispatch/destination_choice.h"
#include "print/files/presdispatch/forms_print.h"
#include "print/files/presdispatch/resolved_name.h"

namespace presdispatch {
namespace {

// 0 when the control area can be used, else the error code.
uint8_t control_area_error(const PSCA* psca) {
  if (std::memcmp(psca->tag, "PSCA", 4) != 0 || psca->length != sizeof(PSCA)) return kErrorUnusableArea;
  if (psca->version != 1 && psca->version != 2) return kErrorVersion;
  const PSCA_EXTENSION* extension = psca->extension;
  if (extension == nullptr || extension->length != sizeof(PSCA_EXTENSION) || extension->dispatcher_state == nullptr ||
      psca->routines == nullptr || psca->dispatcher_work == nullptr) {
    return kErrorUnusableArea;
  }
  return 0;
}

// The name's edit; answers the state its destination word names.
int32_t edit_name(PSCA* psca, DestinationState& by_word) {
  PSCA_EXTENSION* extension = psca->extension;
  by_word = kStateNone;
  if (extension->resolved_name == nullptr) return 0;
  char* name = extension->resolved_name;
  NameEdit edit = edit_resolved_name(name, extension->resolved_name_length, print_file(psca));
  if (edit.error != 0) return fail(psca, edit.error);
  if (edit.code_set > 0) psca->run_flags = static_cast<uint8_t>((psca->run_flags & ~0x0F) | code_set_bits(edit.code_set));
  extension->font_table_name = edit.font;
  if (edit.word > 0 && edit.word < extension->resolved_name_length && name[edit.word] != '\0') {
    by_word = state_of_word(name + edit.word, false);
  }
  return 0;
}

DestinationState state_of_psfile_value(const PSCA_EXTENSION* extension) {
  if (extension->psfile_value == nullptr) return kStateNone;
  std::string_view value(extension->psfile_value, strnlen(extension->psfile_value, extension->psfile_value_length));
  return state_of_word(value, true);
}

// Step by the destination kind, for every file.
int32_t open_by_kind(PSCA** cell) {
  PSCA* psca = *cell;
  PSCA_EXTENSION* extension = psca->extension;
  switch (extension->destination_type) {
    case kTypeDisplay:
    case kTypePrint:
      extension->destination_state = kStateForms;
      return forms_destination(cell);
    case kTypeApl:
      if (extension->destination_state == kStateDebug) return fail(psca, kErrorNoDestination);
      extension->destination_state = kStateQoln;
      return open_through_routine_table(cell, kBindQoln);
    case kTypeZub:
      if (extension->destination_state != kStateQueue) return fail(psca, kErrorNoDestination);
      return queue_adapter(cell);
    case kTypeVqm:
      extension->destination_state = kStateVqm;
      return vqm_adapter(cell);
    default: return fail(psca, kErrorNoDestination);
  }
}

int32_t open_presentation_by_state(PSCA** cell) {
  PSCA* psca = *cell;
  switch (psca->extension->destination_state) {
    case kStateJobCheck: return open_job_check(cell);
    case kStateIpcClient: return open_through_routine_table(cell, kBindIpcClient);
    case kStateVrke:
      if (several_threads(psca)) return fail(psca, kErrorRefused);
      return open_through_routine_table(cell, kBindVrke);
    case kStateQoln: return open_through_routine_table(cell, kBindQoln);
    default: return open_by_kind(cell);
  }
}

int32_t forward(PSCA** cell, DestinationRoutine DESTINATION_ROUTINE_TABLE::*slot) {
  if (cell == nullptr || *cell == nullptr) return kFailed;
  PSCA* psca = *cell;
  if (psca->status_area == nullptr || psca->extension == nullptr || psca->routines == nullptr) {
    return fail(psca, kErrorUnusableArea);
  }
  reset_detail(psca);
  PSCA_EXTENSION* extension = psca->extension;
  if (presentation_file(psca)) {
    if (DestinationRoutine routine = psca->routines->*slot) {
      int32_t answer = routine(cell);
      apply_status_rule(psca);
      return answer;
    }
    uint8_t state = extension->destination_state;
    if (psca->job_object != nullptr && (state == kStatePrintStarter || state == kStateJobCheck)) {
      return job_operation(cell);
    }
  }
  switch (extension->destination_type) {
    case kTypeDisplay:
    case kTypePrint: return forms_destination(cell);
    case kTypeZub:
      if (extension->destination_state == kStateQueue) return queue_adapter(cell);
      return fail(psca, kErrorNoDestination);
    case kTypeVqm: return vqm_adapter(cell);
    default: return fail(psca, kErrorNoDestination);
  }
}

}  // namespace
}  // namespace presdispatch

using namespace presdispatch;

int32_t qfdlopen(PSCA** cell) {
  if (cell == nullptr || *cell == nullptr) return kFailed;
  PSCA* psca = *cell;
  if (psca->status_area == nullptr) return fail(psca, kErrorUnusableArea);
  reset_detail(psca, true);
  if (uint8_t error = control_area_error(psca); error != 0) return fail(psca, error);
  PSCA_EXTENSION* extension = psca->extension;
  clear_routine_table(psca);
  extension->destination_state = kStateNone;
  reset_detail(psca);
  extension->destination_type = destination_type_of(psca);
  extension->font_table_name = nullptr;

  DestinationState by_word = kStateNone;
  if (int32_t failed = edit_name(psca, by_word); failed != 0) return failed;
  bool served = false;
  int32_t answer = open_job_destination(cell, served);
  if (served) return answer;
  if (presentation_file(psca)) {
    extension->destination_state = by_word != kStateNone ? by_word : state_of_psfile_value(extension);
    return open_presentation_by_state(cell);
  }
  return open_by_kind(cell);
}

int32_t qfdlread(PSCA** cell) { return forward(cell, &DESTINATION_ROUTINE_TABLE::read); }
int32_t qfdlwrte(PSCA** cell) { return forward(cell, &DESTINATION_ROUTINE_TABLE::write); }
int32_t qfdlclse(PSCA** cell) { return forward(cell, &DESTINATION_ROUTINE_TABLE::close); }

int32_t qfdlfree(void* dispatcher_view) {
  if (dispatcher_view == nullptr) return 0;
  DispatcherBindings bindings(dispatcher_view);
  void*& job_module = bindings.job_word(BINDINGS_JOB_MODULE);
  if (job_module != nullptr) platform::os::free_library(job_module);
  job_module = nullptr;
  free_bound_libraries(bindings);
  free_forms_work_areas();
  bindings.clear_flags();
  return 0;
}
