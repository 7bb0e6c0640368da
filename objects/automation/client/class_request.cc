/*
 * Carries one request to a class through the steps its methods share: fetching parameters,
 * preparing COM and the class, reporting errors and storing the result. An index equal to count()
 * stands for the RETURNING item, for its attribute and its storage alike. Ordinary errors go
 * through fail(), whose code is returned up to the entry, while a damaged request ends the run on
 * the spot.
 */
#include "objects/automation/client/class_request.h"

#include <cstring>

#include "objects/automation/client/method_names.h"
#include "objects/automation/client/variant_items.h"
#include "objects/automation/com/thread_com.h"

namespace automation {

// The member order matters: the method name is prepared with mode_, so mode_ has to be set before
// report_.
ClassRequest::ClassRequest(PROGRAM_CONTROL_AREA* area, INVOKE_REQUEST* request, const char* class_text)
    : area_(area),
      request_(*request),
      mode_(text_mode_of(area)),
      report_(area, class_text, prepared_name(*request->method, mode_)) {}

const ITEM_ATTRIBUTE* ClassRequest::attribute(uint32_t i) const {
  const ITEM_ATTRIBUTE* found = attribute_at(request_.arguments, i);
  if (found == nullptr) end_run(pcb(), kInternalError);
  return found;
}

void* ClassRequest::parameter(uint32_t i) const {
  // The index may be at most count(); a larger one would read past the parameter array.
  void* data = i == count() ? request_.returning : request_.parameters[i];
  if (data == nullptr) end_run(pcb(), kInternalError);
  return data;
}

// Each kind uses only its own arguments: the first three read `parameter`, kCom reads `result`,
// and kCreation reads `what`.
int32_t ClassRequest::fail(ErrorKind kind, uint32_t parameter, uint32_t result, const char* what) {
  switch (kind) {
    case ErrorKind::kNumber: return report_.parameter_error(ParameterError::kNumber, parameter);
    case ErrorKind::kRange: return report_.parameter_error(ParameterError::kRange, parameter);
    case ErrorKind::kConversion: return report_.parameter_error(ParameterError::kConversion, parameter);
    case ErrorKind::kNoMethod: return report_.method_not_found(true);
    case ErrorKind::kNoObject: return report_.method_not_found(false);
    case ErrorKind::kCom: return report_.com_error(result, nullptr, true);
    case ErrorKind::kNoStorage: return report_.no_storage();
    case ErrorKind::kDimensions: return report_.wrong_dimensions();
    case ErrorKind::kCreation: return report_.creation_failed(what);
    case ErrorKind::kCreationNoStorage: return report_.creation_no_storage();
    case ErrorKind::kNoApartmentEntry: return report_.no_apartment_entry();
  }
  // Reached only with a value outside the enumeration, as each enumerator returns above.
  end_run(pcb(), kInternalError);
}

int32_t ClassRequest::prepare(PredefinedClass& type, uint16_t ready_flag) {
  ThreadCom entered = enter_thread_com(area_);
  if (entered.outcome == ThreadComOutcome::kNoApartmentEntry) return fail(ErrorKind::kNoApartmentEntry);
  if (entered.outcome == ThreadComOutcome::kNoStorage) return fail(ErrorKind::kNoStorage);
  // The 1 is a filler that lets the COM result be given; kCom does not read it.
  if (entered.outcome == ThreadComOutcome::kComError) return fail(ErrorKind::kCom, 1, entered.result);
  // The flag is kept in the PCB and set after link(), so the blocks are linked once per process
  // and not once per thread.
  if (!(pcb()->com_flags & ready_flag)) {
    pcb()->services_used |= PCB_USED_COM;
    type.link();
    pcb()->com_flags |= ready_flag;
  }
  return kConverted;
}

int32_t ClassRequest::store_returning(platform::com::Variant& result) {
  void* item = parameter(count());
  if (request_.method->name_flags & METHOD_RETURNING_UNSET) std::memset(item, 0, sizeof(void*));
  ItemConversion conversion{attribute(count()), item, name_pool_of(area_), mode_, 0};
  int32_t stored = variant_into_item(rcb(), conversion, result);
  if (stored != kConverted) {
    // No object has taken an array on this path, so the result is cleared whole, unlike after a
    // successful store.
    platform::com::variant_clear(result);
    if (stored == kConversionNoStorage) return fail(ErrorKind::kNoStorage);
    if (stored == kNotConvertible) return fail(ErrorKind::kConversion, kReturningItem);
    end_run(pcb(), kInternalError);
  }
  clear_unless_array(result);
  return kConverted;
}

}  // namespace automation
