// Stand-in of the print job library that presdispatch links:
// "printjob_object" gives the print starter's job object (none when the
// script of "printjob_object" says none=1); the object's routine performs
// the operation of the PSCA in its first word, journalled and answered as
// scripted (outside/destinationscript).
#include "outside/destinationscript/destination_script.h"
#include "print/files/presdispatch/presdispatch.h"

namespace {

int32_t perform(PRINT_JOB_OBJECT* object) { return destination_script::act_on_psca("printjob", object->psca); }

PRINT_JOB_OBJECT job{nullptr, {}, &perform};

}  // namespace

DESTINATION_SCRIPT_API PRINT_JOB_OBJECT* printjob_object(void) {
  bool none = destination_script::next_answer("printjob_object").number("none", 0) != 0;
  destination_script::record(none ? "printjob_object none" : "printjob_object");
  return none ? nullptr : &job;
}
