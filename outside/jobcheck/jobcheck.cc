// Stand-in of the job check library: "joblchk" makes a job object (none
// when the script of "joblchk" says none=1), "jobldsp"(object) performs the
// operation of the PSCA in the object's first word, journalled and answered
// as scripted (outside/destinationscript).
#include <deque>
#include <mutex>

#include "outside/destinationscript/destination_script.h"

namespace {

struct JobObject {
  PSCA* psca;
  int number;
};

// Objects live as long as the library, as the dispatcher expects.
std::deque<JobObject>& objects() {
  static std::deque<JobObject> made;
  return made;
}
std::mutex objects_lock;

}  // namespace

DESTINATION_SCRIPT_API void* joblchk(void) {
  if (destination_script::next_answer("joblchk").number("none", 0) != 0) {
    destination_script::record("joblchk none");
    return nullptr;
  }
  std::lock_guard<std::mutex> hold(objects_lock);
  objects().push_back({nullptr, static_cast<int>(objects().size()) + 1});
  destination_script::record("joblchk " + std::to_string(objects().back().number));
  return &objects().back();
}

DESTINATION_SCRIPT_API int32_t jobldsp(void* object) {
  auto* job = static_cast<JobObject*>(object);
  destination_script::record("jobldsp object " + std::to_string(job->number));
  return destination_script::act_on_psca("jobldsp", job->psca);
}
