// FU1PRINT: the records of a file printed as a hexadecimal and character
// dump. The file is opened for input as the record window opens it, the
// user chooses the range, and the print runs when the range dialog ends
// with OK (Cancel there prints nothing and answers 0).
#include "files/tools/window/printing/print_command.h"

#include "files/tools/window/printing/dump_print.h"
#include "files/tools/window/printing/print_job.h"
#include "files/tools/window/printing/range_dialogs.h"
#include "files/tools/window/printing/range_position.h"
#include "files/tools/window/program/command_registry.h"
#include "files/tools/window/program/owner_window.h"
#include "files/tools/window/records/record_file_open.h"

namespace filetoolwin {
namespace {

constexpr int32_t kAllocate = 2;
constexpr int32_t kFree = 3;

template <typename T>
bool take_block(UtilityContext* context, T** block) {
  void* memory = nullptr;
  if (FU0MEMO(context, kAllocate, sizeof(T), &memory) != 0) return false;
  *block = static_cast<T*>(memory);
  return true;
}

template <typename T>
void give_back(T** block) {
  if (*block == nullptr) return;
  void* memory = *block;
  FU0MEMO(nullptr, kFree, 0, &memory);
  *block = nullptr;
}

// The file opened for input, as the record window opens it, but leaving the
// context's record format as the arguments gave it.
int32_t open_for_print(PrintJob* job) {
  uint8_t record_format = job->context->inputRecordFormat;
  int32_t result = open_record_file(job->context, job->file, kOpenInput, &job->record);
  job->context->inputRecordFormat = record_format;
  if (result == 0) job->maxLength = job->file->maxRecordLength;
  return result;
}

int32_t print_range(PrintJob* job) {
  if (read_first_in_range(job) != 0) return -1;
  return print_dump(job);
}

int32_t run_print_command(PrintJob* job, int32_t count, char** arguments) {
  if (FU0GETAR(job->context, count, arguments) != 0) return -1;
  if (int32_t result = FU0FLENV(job->context, 0); result != 0) return result;
  job->maxLength = kLongestRecord;
  int32_t result = open_for_print(job);
  if (result == 0) {
    if (run_range_dialog(job, current_owner_window()) == 1) result = print_range(job);
    int32_t closed = close_record_file(job->context, job->file, &job->record);
    if (result == 0) result = closed;
  }
  int32_t ended = FU0FLENV(job->context, 1);
  return result != 0 ? result : ended;
}

}  // namespace

}  // namespace filetoolwin

extern "C" int32_t FU1PRINT(int32_t count, char** arguments) {
  using namespace filetoolwin;
  PrintJob* job = nullptr;
  UtilityContext* context = nullptr;
  UtilityFileBlock* file = nullptr;
  int32_t result = -1;
  if (take_block(nullptr, &job) && take_block(nullptr, &context) && take_block(nullptr, &file)) {
    job->context = context;
    job->file = file;
    result = run_print_command(job, count, arguments);
  }
  give_back(&file);
  give_back(&context);
  give_back(&job);
  return result;
}

namespace filetoolwin {
namespace {
const CommandRegistration print_registration{"FU1PRINT", FU1PRINT};
}  // namespace
}  // namespace filetoolwin
