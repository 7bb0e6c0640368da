// Stand-in of the outside web print library.
#include "outside/webprintagent/agent_standin.h"

namespace {
constexpr const char* kStatus = "WEBPRINTAGENT_STATUS";
constexpr intptr_t kHandle = 0x5701;
}  // namespace

AGENT_API intptr_t ZelpOpenWeb(void* open, void* control, const char*, void*) {
  return agent_standin::open_answer(kStatus, "ZelpOpenWeb", open, control, kHandle);
}
AGENT_API intptr_t ZelpOpenPPWeb(void* open, void* control, const char*, void*) {
  return agent_standin::open_answer(kStatus, "ZelpOpenPPWeb", open, control, kHandle);
}
AGENT_API int32_t ZelpWriteWeb(intptr_t handle, void* control, void*) {
  return agent_standin::answer(kStatus, "ZelpWriteWeb", handle, control);
}
AGENT_API int32_t ZelpCloseWeb(intptr_t handle, void* control) {
  return agent_standin::answer(kStatus, "ZelpCloseWeb", handle, control);
}
AGENT_API int32_t ZelpPgctlWeb(intptr_t handle, void* control, void*) {
  return agent_standin::answer(kStatus, "ZelpPgctlWeb", handle, control);
}
AGENT_API int32_t ZelpChgovlWeb(intptr_t handle, void* control, void*) {
  return agent_standin::answer(kStatus, "ZelpChgovlWeb", handle, control);
}
AGENT_API int32_t ZelpLWriteWeb(intptr_t handle, void* control, void*) {
  return agent_standin::answer(kStatus, "ZelpLWriteWeb", handle, control);
}
AGENT_API int32_t ZelpLReadWeb(intptr_t handle, void* control, void*) {
  return agent_standin::answer(kStatus, "ZelpLReadWeb", handle, control);
}
AGENT_API int32_t ZelpHwndWeb(intptr_t handle, void*) {
  return agent_standin::answer(kStatus, "ZelpHwndWeb", handle, nullptr);
}
