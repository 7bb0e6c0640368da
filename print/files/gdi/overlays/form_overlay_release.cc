// What the overlay plug-in route holds in a file's state, released at CLOSE
// (and with the state after a failure): the plug-in, its handle and work
// areas, the command table and its areas, the kind-1 chain, the data buffer
// of the last overlay read.
#include "forms/overlay/loader/backdroploader.h"
#include "print/files/gdi/overlays/form_overlay.h"
#include "print/files/gdi/status/gdi_status.h"

namespace printfiles {
namespace {

void release_chain(RCB* rcb, bool thread_memory, OverlayWorkArea* node, bool free_areas) {
  while (node != nullptr) {
    OverlayWorkArea* next = node->next;
    if (free_areas && node->area != nullptr) free_file_memory(rcb, thread_memory, node->area);
    free_file_memory(rcb, thread_memory, node);
    node = next;
  }
}

}  // namespace

void release_overlay_blocks(RCB* rcb, GdiFileState* state) {
  bool thread_memory = per_thread(state);
  if (auto* handle = static_cast<OverlayPluginHandle*>(state->overlay_plugin)) {
    foprintdelete(handle);
    release_chain(rcb, thread_memory, handle->areaList2, true);
    release_chain(rcb, thread_memory, handle->stateAreaList, true);
    free_file_memory(rcb, thread_memory, handle);
    state->overlay_plugin = nullptr;
  }
  if (auto* table = static_cast<PrinterCommandTable*>(state->printer_command_table)) {
    for (uint32_t i = 0; i < table->count && table->areas[i] != nullptr; ++i) {
      free_file_memory(rcb, thread_memory, table->areas[i]);
    }
    free_file_memory(rcb, thread_memory, table);
    state->printer_command_table = nullptr;
  }
  // The chain's areas point into the table's blocks, freed above.
  release_chain(rcb, thread_memory, static_cast<OverlayWorkArea*>(state->overlay_chain), false);
  state->overlay_chain = nullptr;
  if (auto* request = static_cast<OverlayReadRequest*>(state->overlay_request); request != nullptr) {
    if (request->dataBuffer != nullptr) free_file_memory(rcb, thread_memory, request->dataBuffer);
    request->dataBuffer = nullptr;
  }
  state->page_flags &= static_cast<uint8_t>(~PAGE_FLAG_OVERLAY_PRINTED);
}

}  // namespace printfiles
