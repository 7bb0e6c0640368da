#include "debugger/engine/services/cleanup_list.h"

#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/services/service_state.h"

namespace debugengine {

cleanup_node* ses_add_cleanup(void (*procedure)()) {
  auto* node = static_cast<cleanup_node*>(svc_alloc(sizeof(cleanup_node), kSessionPool, 0, 0));
  if (node == nullptr) svc_abort(9999);
  node->procedure = procedure;
  node->next = ses_services().cleanup;
  ses_services().cleanup = node;
  return node;
}

void ses_free_block_list() {
  for (cleanup_node* node = ses_services().cleanup; node != nullptr;) {
    node->procedure();
    cleanup_node* next = node->next;
    svc_free(node);
    node = next;
  }
  ses_services().cleanup = nullptr;
}

void svc_start_noop() {}
void svc_noop() {}

}  // namespace debugengine
