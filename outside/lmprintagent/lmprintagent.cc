// Stand-in of the outside print library.
#include "outside/webprintagent/agent_standin.h"

namespace {
// Gives each ZelpXxxLM entry its answer through agent_standin, passing the entry's own name and
// one shared status name. ZelpOpenLM also hands over kHandle, while the other entries forward the
// handle and control block they are called with.
constexpr const char* kStatus = "LMPRINTAGENT_STATUS";
constexpr intptr_t kHandle = 0x4C01;
}  // namespace

AGENT_API intptr_t ZelpOpenLM(void* open, void* control, const char*, void*) {
  return agent_standin::open_answer(kStatus, "ZelpOpenLM", open, control, kHandle);
}
// The last argument stays unnamed and is not forwarded, so the answer cannot depend on it.
AGENT_API int32_t ZelpWriteLM(intptr_t handle, void* control, void*) {
  return agent_standin::answer(kStatus, "ZelpWriteLM", handle, control);
}
AGENT_API int32_t ZelpCloseLM(intptr_t handle, void* control) {
  return agent_standin::answer(kStatus, "ZelpCloseLM", handle, control);
}
AGENT_API int32_t ZelpPgctlLM(intptr_t handle, void* control, void*) {
  return agent_standin::answer(kStatus, "ZelpPgctlLM", handle, control);
}
AGENT_API int32_t ZelpChgovlLM(intptr_t handle, void* control, void*) {
  return agent_standin::answer(kStatus, "ZelpChgovlLM", handle, control);
}
AGENT_API int32_t ZelpLWriteLM(intptr_t handle, void* control, void*) {
  return agent_standin::answer(kStatus, "ZelpLWriteLM", handle, control);
}
