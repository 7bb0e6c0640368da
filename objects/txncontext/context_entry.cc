// QTR9MTSS, the only entry of txncontext, called by the COM server support
// (requests 16 and 20 of QTR9MVTB, under its lock 44) with the PCB, the
// request, the out block and the support's state: a new context wrapper
// with one reference. A server call that fails gives both records back at
// once, so that a loop of failing requests does not grow the process.
#include "objects/comserver/server_requests.h"
#include "objects/txncontext/context_objects.h"
#include "outside/txnserver/transaction_server.h"
#include "platform/com/activation.h"

using txncontext::ContextDispatch;
using txncontext::ContextKind;

extern "C" __attribute__((visibility("default"))) int32_t QTR9MTSS(PCB* pcb, int32_t request,
                                                                  comserver::CONTEXT_OBJECT_REQUEST* block,
                                                                  comserver::COM_SERVER_STATE*) {
  if (request != comserver::MVTB_OBJECT_CONTEXT && request != comserver::MVTB_TRANSACTION_CONTEXT) {
    pcb->vector.QTR1ABND(pcb, 0, 9999);
    return 0;
  }
  bool object_context = request == comserver::MVTB_OBJECT_CONTEXT;
  ContextDispatch* made = txncontext::new_context_pair(pcb, object_context ? ContextKind::kObject
                                                                            : ContextKind::kTransaction);
  if (made == nullptr) return comserver::kNoStorage;
  platform::com::Result result = platform::com::kOk;
  if (object_context) {
    txnserver::ObjectContext* context = nullptr;
    result = GetObjectContext(&context);
    made->server = context;
  } else {
    void* context = nullptr;
    result = platform::com::create_instance(txnserver::kTransactionContextClass, nullptr,
                                            platform::com::kInprocServer | 0x2u, txnserver::kTransactionContextId,
                                            &context);
    made->server = static_cast<platform::com::Unknown*>(context);
  }
  if (platform::com::failed(result) || made->server == nullptr) {
    block->result = result;
    txncontext::free_context_pair(pcb, made);
    return comserver::kComCallFailed;
  }
  made->add_ref();
  block->object = made;
  return 0;
}
