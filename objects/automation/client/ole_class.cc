// QTR9OLE0: the predefined class *OLE. Its class methods make automation
// objects (by ProgID or class identifier, from a file, the transaction
// server's contexts, or empty); its instance methods hand out or replace
// the wrapped interface, and every other name is a late-bound call of the
// automation object.
#include <cstring>

#include "objects/automation/automation.h"
#include "objects/automation/client/com_errors.h"
#include "objects/automation/client/late_bound_call.h"
#include "objects/comserver/server_requests.h"
#include "objects/automation/client/method_names.h"
#include "objects/automation/client/ole_objects.h"
#include "objects/automation/client/variant_items.h"
#include "objects/automation/com/thread_com.h"
#include "platform/com/activation.h"

namespace automation {

using namespace platform::com;

namespace {

constexpr int32_t kObjectContext = comserver::MVTB_OBJECT_CONTEXT;
constexpr int32_t kTransactionContext = comserver::MVTB_TRANSACTION_CONTEXT;

// Run when an object of the class is released. The instance data begins OBJECT_DATA_HEAD bytes
// into pair[1]; a factory object is left before that data is touched. An instance gives back the
// one reference it holds, and the field is nulled so that the reference cannot be given back
// twice.
void release_ole(void* const* pair) {
  if (is_factory_object(pair)) return;
  auto* data = reinterpret_cast<OLE_INSTANCE_DATA*>(static_cast<char*>(pair[1]) + OBJECT_DATA_HEAD);
  if (data->interface != nullptr) data->interface->release();
  data->interface = nullptr;
}

// Calls ole_class() itself, so it must not run while the static there is still being built:
// entering that initialisation again is undefined.
CLASS_BLOCK* ole_factory() { return ole_class().fai(); }

void make_ready(PCB* pcb) {
  if (pcb->com_flags & PCB_COM_OLE_CLASS_READY) return;
  ole_class().link();
  pcb->com_flags |= PCB_COM_OLE_CLASS_READY;
}

// Once per process: the options of the argument conversions.
void prepare_class(PCB* pcb) {
  if (pcb->com_flags & PCB_COM_OLE_CLASS_READY) return;
  pcb->services_used |= PCB_USED_COM;
  ole_class().link();
  // Writes the bit either way, so an option that is not set clears it and leaves the others alone:
  // options 0x05 with flag 0x04 off become 0x01.
  auto set = [pcb](uint8_t flag, bool on) {
    pcb->com_options = static_cast<uint8_t>(on ? pcb->com_options | flag : pcb->com_options & ~flag);
  };
  set(PCB_COM_OMITTED_EMPTY, option_value(pcb, "@ZEV_COM_OMITTED", 6) == "EMPTY");
  set(PCB_COM_STRING_NULL_TERMINATE, option_value(pcb, "@ZEV_COM_STRING_NULL_TERMINATE", 6) == "YES");
  pcb->com_flags |= PCB_COM_OLE_CLASS_READY;
}

// Fetches the object or transaction context through the vector's routine. Answer 0 hands the
// interface to the caller; -2 comes with a COM result, which is reported as a COM error; any other
// answer, and a vector without the routine, is reported as a lack of storage. On failure `object`
// is null.
int32_t context_object(Reporter& report, int32_t which, Unknown** object) {
  PCB* pcb = report.area()->pcb;
  comserver::CONTEXT_OBJECT_REQUEST request{};
  VectorRoutine support = pcb->vector.QTR9MVTB;
  int32_t answer = support == nullptr ? -1
                                      : static_cast<int32_t>(support(reinterpret_cast<intptr_t>(pcb), which,
                                                                     reinterpret_cast<intptr_t>(&request), 0, 0, 0, 0, 0));
  *object = answer == 0 ? request.object : nullptr;
  if (answer == 0) return kConverted;
  if (answer == -2) return report_com_error(report, request.result, nullptr);
  return report.no_storage();
}

// One call of a class or instance method. It keeps references into the caller's request, which
// must outlive it, and the constructor reads through the method pointer, so QTR9OLE0 tests the
// request for nulls first. kConverted means the call is done, kReported that an error was taken as
// a condition.
class OleRequest {
 public:
  OleRequest(PROGRAM_CONTROL_AREA* area, INVOKE_REQUEST* request)
      : area_(area),
        pcb_(area->pcb),
        request_(*request),
        method_(*request->method),
        list_(request->arguments),
        mode_(text_mode_of(area)),
        report_(area, kOleClassText, prepared_name(method_, mode_)) {}

  int32_t run(int32_t code);

 private:
  // For a bound call class_method skips the checks of argument count and type, and object_by_name
  // takes the argument as a class identifier instead of text.
  bool bound() const { return (method_.call_flags & METHOD_CALL_BOUND) != 0; }
  bool returning() const { return (list_->flags & OLE_RETURNING_GIVEN) != 0; }
  // Arguments count from 0 and the returning item follows them, at index list_->count. A missing
  // attribute ends the run, so callers use the result without a test.
  const ITEM_ATTRIBUTE* attribute(uint32_t i) const {
    const ITEM_ATTRIBUTE* found = attribute_at(list_, i);
    if (found == nullptr) end_run(pcb_, kInternalError);
    return found;
  }
  int32_t class_method();
  int32_t instance_method();
  int32_t object_by_name(bool from_file, Unknown** object);
  int32_t deliver(Unknown* object);

  PROGRAM_CONTROL_AREA* area_;
  PCB* pcb_;
  INVOKE_REQUEST& request_;
  METHOD_DESCRIPTOR& method_;
  const ARGUMENT_LIST* list_;
  TextMode mode_;
  // Built from method_ and mode_, and members are initialised in the order they are declared, so
  // it has to stay below them.
  Reporter report_;
};

int32_t OleRequest::run(int32_t code) {
  // The thread must have entered COM before any interface is made or called. The flag belongs to
  // the run unit's block, so a thread that is already in does not enter again.
  if (!(area_->rcb->ole_flags & RCB_THREAD_COM_INITIALISED)) {
    ThreadCom entered = enter_thread_com(area_);
    if (entered.outcome == ThreadComOutcome::kNoApartmentEntry) return report_.no_apartment_entry();
    if (entered.outcome == ThreadComOutcome::kNoStorage) return report_.no_storage();
    if (entered.outcome == ThreadComOutcome::kComError) return report_com_error(report_, entered.result, nullptr);
  }
  prepare_class(pcb_);
  // An item that never held a reference is cleared first, so that its chance content is not taken
  // for an old reference when deliver replaces it.
  if ((method_.name_flags & METHOD_RETURNING_UNSET) && request_.returning != nullptr) {
    std::memset(request_.returning, 0, sizeof(void*));
  }
  return code == OLE_CODE_CLASS ? class_method() : instance_method();
}

// Makes the interface that the first argument names and leaves one reference in `object`, which
// deliver takes over. Text goes through a file moniker for GET-OBJECT and from ProgID to class
// identifier for CREATE-OBJECT.
int32_t OleRequest::object_by_name(bool from_file, Unknown** object) {
  void* data = request_.parameters[0];
  if (data == nullptr) end_run(pcb_, kInternalError);
  if (bound()) {
    Guid class_id;
    std::memcpy(class_id.bytes, data, sizeof class_id.bytes);
    Result result = create_instance(class_id, nullptr, kInprocServer | kLocalServer, kDispatchId,
                                    reinterpret_cast<void**>(object));
    return failed(result) ? report_com_error(report_, result, nullptr) : kConverted;
  }
  const ITEM_ATTRIBUTE* item = attribute(0);
  bool national = is_national_code(item->code);
  std::string_view text(static_cast<const char*>(data), item->length);
  // The item has a fixed length, so a shorter name is followed by spaces that would spoil both the
  // comparison and the lookups below. TRANCONTEXT in a 20-byte alphanumeric item loses 9 spaces
  // and leaves the 11 characters that match.
  text = without_trailing_spaces(text, national, mode_);
  std::u16string wide;
  // Text that cannot be converted never reaches COM; the method decides which COM result is
  // reported in its place.
  if (!program_text_to_utf16(text, national, mode_, wide)) {
    return report_com_error(report_, from_file ? kCannotOpenFile : kInvalidClassString, nullptr);
  }
  // Tested before either lookup, so CREATE-OBJECT and GET-OBJECT both give the transaction context
  // for this name. The match is exact, capitals included.
  if (wide == u"TRANCONTEXT") return context_object(report_, kTransactionContext, object);
  Result result;
  if (from_file) {
    Moniker* moniker = nullptr;
    result = create_file_moniker(wide, &moniker);
    if (!failed(result)) {
      result = bind_moniker(moniker, 0, kDispatchId, reinterpret_cast<void**>(object));
      // The bound object has its own reference, so the moniker is released whether or not the
      // binding worked.
      moniker->release();
    }
  } else {
    Guid class_id;
    result = class_id_from_prog_id(wide, &class_id);
    if (!failed(result)) {
      result = create_instance(class_id, nullptr, kInprocServer | kLocalServer, kDispatchId,
                               reinterpret_cast<void**>(object));
    }
  }
  return failed(result) ? report_com_error(report_, result, nullptr) : kConverted;
}

// Takes over the caller's reference on `object`: it moves into a new *OLE object, or is released
// when there is no returning item or the object cannot be made. Null is accepted and gives an
// object without an interface.
int32_t OleRequest::deliver(Unknown* object) {
  if (!returning()) {
    if (object != nullptr) object->release();
    return kConverted;
  }
  OBJECT_REFERENCE made{};
  Creation creation = create_object(pcb_, ole_class(), &made);
  if (creation != Creation::kDone) {
    if (object != nullptr) object->release();
    if (creation == Creation::kNoStorage) return report_.creation_no_storage();
    return report_.creation_failed(creation == Creation::kFactoryFailed ? "FACTORY OBJECT" : "OBJECT INSTANCE");
  }
  data_of<OLE_INSTANCE_DATA>(made.header)->interface = object;
  // Comes last, so the returning item changes only once the new object is complete.
  replace_reference(area_->rcb, static_cast<OBJECT_REFERENCE*>(request_.returning), made);
  return kConverted;
}

int32_t OleRequest::class_method() {
  const std::string& name = report_.method();
  enum { kCreate, kGet, kContext, kEmpty } which;
  if (name == "CREATE-OBJECT") {
    which = kCreate;
  } else if (name == "GET-OBJECT") {
    which = kGet;
  } else if (name == "GETOBJECTCONTEXT") {
    which = kContext;
  } else if (name == "QTR-CREATE-OLE") {
    which = kEmpty;
  } else {
    return report_.method_not_found(true);
  }
  bool takes_name = which == kCreate || which == kGet;
  // CREATE-OBJECT and GET-OBJECT take exactly one text argument, the other two methods none:
  // GETOBJECTCONTEXT with one argument is a kNumber error.
  if (!bound()) {
    if (list_->count != (takes_name ? 1u : 0u)) return report_.parameter_error(ParameterError::kNumber, 1);
    if (takes_name && attribute(0)->code != ITEM_CODE_ALPHANUMERIC && attribute(0)->code != ITEM_CODE_NATIONAL) {
      return report_.parameter_error(ParameterError::kRange, 1);
    }
  }
  if (returning()) {
    // The returning item stands after the arguments, at index 1 for CREATE-OBJECT and 0 for
    // QTR-CREATE-OLE. It must be typed as *OLE, because deliver stores a reference to an *OLE
    // object in it.
    if (!names_class(*attribute(list_->count), name_pool_of(area_), "*OLE")) {
      return report_.parameter_error(ParameterError::kRange, kReturningItem);
    }
    if (request_.returning == nullptr) end_run(pcb_, kInternalError);
  }
  // Stays null for QTR-CREATE-OLE, which is how deliver comes to make an empty object.
  Unknown* object = nullptr;
  int32_t result = kConverted;
  if (takes_name) {
    if (list_->count == 0) end_run(pcb_, kInternalError);
    result = object_by_name(which == kGet, &object);
  } else if (which == kContext) {
    result = context_object(report_, kObjectContext, &object);
  }
  if (result != kConverted) return result;
  return deliver(object);
}

int32_t OleRequest::instance_method() {
  const std::string& name = report_.method();
  auto* data = data_of<OLE_INSTANCE_DATA>(method_.target);
  // No instance data means the call has no object behind it, which is reported as a method called
  // on a null reference.
  if (data == nullptr) return report_.method_not_found(false);
  if (name == "QTR-GET-OLE-OBJECT") {
    if (list_->count != 0) return report_.parameter_error(ParameterError::kNumber, 1);
    if (!returning()) return kConverted;
    // With no arguments, index 0 is the returning item.
    if (attribute(0)->code != ITEM_CODE_POINTER) {
      return report_.parameter_error(ParameterError::kRange, kReturningItem);
    }
    if (request_.returning == nullptr) end_run(pcb_, kInternalError);
    std::memcpy(request_.returning, &data->interface, sizeof data->interface);
    return kConverted;
  }
  if (name == "QTR-SET-OLE-OBJECT") {
    if (list_->count != 1) return report_.parameter_error(ParameterError::kNumber, 1);
    if (returning()) return report_.parameter_error(ParameterError::kNumber, kReturningItem);
    if (attribute(0)->code != ITEM_CODE_POINTER) return report_.parameter_error(ParameterError::kRange, 1);
    if (request_.parameters[0] == nullptr) end_run(pcb_, kInternalError);
    Unknown* replacement = nullptr;
    std::memcpy(&replacement, request_.parameters[0], sizeof replacement);
    // The new reference is taken before the old one is released. If the program sets the interface
    // the object already holds, releasing first could destroy it while it is still needed. Null is
    // accepted and empties the object.
    if (replacement != nullptr) replacement->add_ref();
    if (data->interface != nullptr) data->interface->release();
    data->interface = replacement;
    return kConverted;
  }
  // An empty object has nothing to pass the name on to, so it is reported in the same way as a
  // null reference.
  if (data->interface == nullptr) return report_.method_not_found(false);
  return late_bound_call(report_, request_, static_cast<Dispatch*>(data->interface));
}

}  // namespace

PredefinedClass& ole_class() {
  static PredefinedClass type("*OLE", &ole_factory, sizeof(OLE_INSTANCE_DATA), &release_ole);
  return type;
}

int32_t new_ole_object(RCB* rcb, OBJECT_REFERENCE* made) {
  // Goes through the routine vector to the OLE_CODE_NEW_OBJECT case, whose 0, -2 or -1 comes back
  // unchanged.
  return static_cast<int32_t>(rcb->pcb->vector.QTR9OLE0(reinterpret_cast<intptr_t>(rcb), OLE_CODE_NEW_OBJECT,
                                                        reinterpret_cast<intptr_t>(made), 0, 0, 0, 0, 0));
}

}  // namespace automation

using namespace automation;

// The code decides what the other arguments are: control area and request for a method call, the
// PCB at process end, the RCB and the reference to fill for a new object.
extern "C" intptr_t QTR9OLE0(intptr_t first, intptr_t code, intptr_t third, intptr_t, intptr_t, intptr_t, intptr_t,
                             intptr_t) {
  switch (code) {
    case OLE_CODE_INSTANCE:
    case OLE_CODE_CLASS: {
      auto* area = reinterpret_cast<PROGRAM_CONTROL_AREA*>(first);
      auto* request = reinterpret_cast<INVOKE_REQUEST*>(third);
      if (request == nullptr || request->method == nullptr || request->arguments == nullptr) {
        end_run(area->pcb, kInternalError);
      }
      OleRequest work(area, request);
      // The return value is 0 in either case; a condition that was taken shows only in the
      // METHOD_FAILED bit of the method's status.
      if (work.run(static_cast<int32_t>(code)) == kReported) request->method->status |= METHOD_FAILED;
      return 0;
    }
    case OLE_CODE_PROCESS_END: {
      auto* pcb = reinterpret_cast<PCB*>(first);
      ole_class().release_at_end(pcb);
      // With the flag cleared, a later request links the class again.
      pcb->com_flags &= static_cast<uint16_t>(~PCB_COM_OLE_CLASS_READY);
      return 0;
    }
    case OLE_CODE_NEW_OBJECT: {
      auto* rcb = reinterpret_cast<RCB*>(first);
      make_ready(rcb->pcb);
      Creation creation = create_object(rcb->pcb, ole_class(), reinterpret_cast<OBJECT_REFERENCE*>(third));
      return creation == Creation::kDone ? 0 : creation == Creation::kNoStorage ? -2 : -1;
    }
    default: end_run(reinterpret_cast<PROGRAM_CONTROL_AREA*>(first)->pcb, kInternalError);
  }
}
