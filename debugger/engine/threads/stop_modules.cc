/*
 * Releases a linked list of stop module records together with their three texts.
 */
#include "debugger/engine/threads/stop_modules.h"

#include <initializer_list>

#include "debugger/engine/records/counted_texts.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {

void stop_modules_free(stop_module* first) {
  while (first != nullptr) {
    // The link lies in the node, so it is read before the node is freed.
    stop_module* next = first->next;
    for (counted_text* text : {first->load_name, first->load_name_copy, first->path_name})
      if (text != nullptr) txt_free(text);
    svc_free(first);
    first = next;
  }
}

}  // namespace debugengine
