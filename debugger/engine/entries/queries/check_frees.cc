/*
 * Releases linked chains front to back, reading each link before its node is freed; freeing
 * pending items also frees their operand chains through qry_free_chain.
 */
#include "debugger/engine/entries/queries/check_frees.h"

#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/entries/records/counted_texts.h"

namespace debugengine {

void qry_free_chain(chk_node* list) {
  while (list != nullptr) {
    chk_node* next = list->next;
    opr_free_parse(list->operand);
    svc_free(list);
    list = next;
  }
}

void qry_free_nodes(chk_item* list) {
  while (list != nullptr) {
    chk_item* next = list->next;
    qry_free_chain(list->operands);
    // Either name may be missing, so each is tested on its own.
    if (list->program != nullptr) nam_free(list->program);
    if (list->second != nullptr) nam_free(list->second);
    svc_free(list);
    list = next;
  }
}

}  // namespace debugengine
