// The job destinations: the print starter and the callback library, probed
// once per single-threaded process, and the job check library named by the
// word "ZELDNET". Each serves a file through a job object or routines that
// stay valid for the rest of the process.

#include <cstring>

#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/settings/settings.h"
#include "platform/os/errors/windows_error.h"
#include "print/files/presdispatch/adapters.h"

// printjobbridge: the print starter's job object.
extern "C" PRINT_JOB_OBJECT* printjob_object(void);

namespace presdispatch {
namespace {

const void* self() { return reinterpret_cast<const void*>(&qfdlopen); }

int32_t call_print_job(void* object) {
  auto* job = static_cast<PRINT_JOB_OBJECT*>(object);
  return job->dispatch(job);
}

void clear_job_words(DispatcherBindings bindings) {
  for (int i = BINDINGS_JOB_MODULE; i <= BINDINGS_JOB_OBJECT; ++i) bindings.job_word(i) = nullptr;
}

// A program named printstarter that exports "joblstl" is the process's
// print starter; its job object serves every presentation file.
void probe_print_starter(DispatcherBindings bindings) {
  if (platform::os::program_symbol("printstarter.exe", "joblstl") == nullptr) return;
  PRINT_JOB_OBJECT* object = printjob_object();
  if (object == nullptr) return;
  clear_job_words(bindings);
  bindings.job_word(BINDINGS_JOB_OBJECT) = object;
  bindings.set_jobs(BINDINGS_PRINT_STARTER);
  bindings.set_probe(BINDINGS_JOB_DESTINATION_BOUND);
}

// With ZELDP set, the callback library fills a routine table whose routines
// serve every presentation file. The library stays loaded until the end of
// the runtime, as its routines must.
void probe_callback_library(PSCA* psca, DispatcherBindings bindings) {
  auto wanted = platform::os::environment_value("ZELDP");
  if (!wanted || wanted->empty()) return;
  uint32_t error = 0;
  void* module = platform::os::load_installed_library("printcallback", self(), &error);
  if (module == nullptr) return;
  auto probe = platform::os::find_entry<CallbackProbe>(module, "mtpcbck");
  if (probe == nullptr || probe(psca->routines) != 1) {
    clear_routine_table(psca);
    platform::os::free_library(module);
    return;
  }
  clear_job_words(bindings);
  bindings.job_word(BINDINGS_JOB_MODULE) = module;
  std::memcpy(&bindings.job_word(BINDINGS_JOB_ROUTINES), psca->routines, sizeof(DESTINATION_ROUTINE_TABLE));
  bindings.set_jobs(BINDINGS_CALLBACK);
  bindings.set_probe(BINDINGS_JOB_DESTINATION_BOUND);
}

// The file's operation through its job object: the status rule, -2 as
// error 21, and for the print starter -1 whenever the detail code tells of
// a failure.
int32_t call_job(PSCA* psca, bool detail_tells) {
  *static_cast<PSCA**>(psca->job_object) = psca;
  int32_t answer = psca->job_dispatch(psca->job_object);
  apply_status_rule(psca);
  if (detail_tells && !detail_is_zero(psca)) return -1;
  if (answer == kFailed) fail(psca, kErrorNoDestination);
  return answer;
}

// Binds the job check library and makes the process's first job object;
// null when the library gave none.
void* bind_job_check(PSCA* psca, DispatcherBindings bindings, int32_t& failure) {
  uint32_t error = 0;
  void* module = platform::os::load_installed_library("jobcheck", self(), &error);
  if (module == nullptr) {
    failure = fail_with_system_error(psca, kErrorLibrary, error);
    return nullptr;
  }
  auto create = platform::os::find_entry<JobCheckCreate>(module, "joblchk");
  void* dispatch = platform::os::find_symbol(module, "jobldsp");
  if (create == nullptr || dispatch == nullptr) {
    platform::os::free_library(module);
    failure = fail_with_system_error(psca, kErrorLibrary, platform::os::kErrorProcNotFound);
    return nullptr;
  }
  void* object = create();
  if (object == nullptr) {
    platform::os::free_library(module);
    return nullptr;
  }
  clear_job_words(bindings);
  bindings.job_word(BINDINGS_JOB_MODULE) = module;
  bindings.job_word(BINDINGS_JOB_ROUTINES) = dispatch;
  bindings.job_word(BINDINGS_JOB_OBJECT) = reinterpret_cast<void*>(create);
  bindings.set_jobs(BINDINGS_JOB_CHECK);
  bindings.set_probe(BINDINGS_JOB_DESTINATION_BOUND);
  return object;
}

}  // namespace

int32_t open_job_destination(PSCA** cell, bool& served) {
  PSCA* psca = *cell;
  served = false;
  if (!presentation_file(psca) || several_threads(psca)) return 0;
  DispatcherBindings bindings = DispatcherBindings::of(psca);
  if (!(bindings.probe() & (BINDINGS_JOB_DESTINATION_BOUND | BINDINGS_LIBRARY_BOUND))) {
    probe_print_starter(bindings);
    if (!(bindings.probe() & BINDINGS_JOB_DESTINATION_BOUND)) probe_callback_library(psca, bindings);
  }
  uint8_t jobs = bindings.jobs();
  if (jobs & BINDINGS_PRINT_STARTER) {
    served = true;
    psca->extension->destination_state = kStatePrintStarter;
    if (unicode_program(psca)) return fail(psca, kErrorRefused);
    psca->job_dispatch = &call_print_job;
    psca->job_object = bindings.job_word(BINDINGS_JOB_OBJECT);
    return call_job(psca, true);
  }
  if (jobs & BINDINGS_CALLBACK) {
    served = true;
    psca->extension->destination_state = kStateCallback;
    if (unicode_program(psca)) return fail(psca, kErrorRefused);
    std::memcpy(psca->routines, &bindings.job_word(BINDINGS_JOB_ROUTINES), sizeof(DESTINATION_ROUTINE_TABLE));
    return call_destination(cell, psca->routines->open);
  }
  return 0;
}

int32_t open_job_check(PSCA** cell) {
  PSCA* psca = *cell;
  if (several_threads(psca) || unicode_program(psca)) return fail(psca, kErrorRefused);
  DispatcherBindings bindings = DispatcherBindings::of(psca);
  void* object = nullptr;
  if (!(bindings.probe() & BINDINGS_JOB_DESTINATION_BOUND)) {
    int32_t failure = 0;
    object = bind_job_check(psca, bindings, failure);
    if (failure != 0) return failure;
  }
  if (!(bindings.jobs() & BINDINGS_JOB_CHECK)) return fail_with_system_error(psca, kErrorLibrary, 0);
  if (object == nullptr) object = reinterpret_cast<JobCheckCreate>(bindings.job_word(BINDINGS_JOB_OBJECT))();
  if (object == nullptr) return fail_with_system_error(psca, kErrorLibrary, 0);
  psca->job_object = object;
  psca->job_dispatch = reinterpret_cast<DestinationRoutine>(bindings.job_word(BINDINGS_JOB_ROUTINES));
  int32_t answer = call_job(psca, false);
  if (answer == kFailed) psca->job_object = nullptr;
  else psca->extension->destination_state = kStateJobCheck;
  return answer;
}

int32_t job_operation(PSCA** cell) {
  PSCA* psca = *cell;
  return call_job(psca, psca->extension->destination_state == kStatePrintStarter);
}

}  // namespace presdispatch
