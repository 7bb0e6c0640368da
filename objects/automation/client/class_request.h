// What the requests of *OLE-ARRAY and *OLE-EXCEPTION share: the request
// read, the thread's COM entered and the class prepared, the error kinds
// with their reports, the RETURNING item stored.
#pragma once

#include <cstdint>

#include "objects/automation/client/class_records.h"
#include "objects/automation/client/ole_reports.h"
#include "platform/com/variant.h"

namespace automation {

enum class ErrorKind : uint8_t {
  kNumber = 1,
  kRange = 2,
  kConversion = 3,
  kNoMethod = 4,
  kNoObject = 5,
  kCom = 6,
  kNoStorage = 7,
  kDimensions = 8,
  kCreation = 9,
  kCreationNoStorage = 10,
  kNoApartmentEntry = 11,
};

class ClassRequest {
 public:
  ClassRequest(PROGRAM_CONTROL_AREA* area, INVOKE_REQUEST* request, const char* class_text);

  PROGRAM_CONTROL_AREA* area() const { return area_; }
  PCB* pcb() const { return area_->pcb; }
  RCB* rcb() const { return area_->rcb; }
  const TextMode& mode() const { return mode_; }
  const std::string& name() const { return report_.method(); }
  const INVOKE_REQUEST& request() const { return request_; }
  uint32_t count() const { return request_.arguments->count; }
  bool returning() const { return (request_.arguments->flags & OLE_RETURNING_GIVEN) != 0; }
  // Parameter i's attribute (i == count(): the RETURNING item's); a damaged
  // list ends the run as an internal error.
  const ITEM_ATTRIBUTE* attribute(uint32_t i) const;
  void* parameter(uint32_t i) const;

  // Reports an error of `kind` about parameter `parameter` (from 1, or
  // kReturningItem) or with the COM result; returns kReported when the
  // object-exception service took it.
  int32_t fail(ErrorKind kind, uint32_t parameter = 1, uint32_t result = 0, const char* what = "");
  // Enters COM on the thread, then links the class once per process.
  int32_t prepare(PredefinedClass& type, uint16_t ready_flag);
  // Stores `result` into the RETURNING item (cleared first when asked);
  // `result` is cleared afterwards unless its array went to a new object.
  int32_t store_returning(platform::com::Variant& result);

 private:
  PROGRAM_CONTROL_AREA* area_;
  INVOKE_REQUEST& request_;
  TextMode mode_;
  Reporter report_;
};

// The entry's handling of codes 0 and 1: a reported error marks the
// descriptor.
template <typename Work>
intptr_t run_class_request(intptr_t first, intptr_t third, Work work) {
  auto* area = reinterpret_cast<PROGRAM_CONTROL_AREA*>(first);
  auto* request = reinterpret_cast<INVOKE_REQUEST*>(third);
  if (request == nullptr || request->method == nullptr || request->arguments == nullptr) {
    end_run(area->pcb, kInternalError);
  }
  if (work(area, request) == kReported) request->method->status |= METHOD_FAILED;
  return 0;
}

}  // namespace automation
