// The errors of an INVOKE on an OLE class: each is first offered to the
// object-exception service as a condition; when it is not taken, the
// numbered message is issued (inserts in the program's code set) and the
// run ends with the message number.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "objects/automation/client/ole_call.h"

namespace automation {

// Returned by the work routines after a reported error: the entry sets
// METHOD_FAILED in the descriptor.
inline constexpr int32_t kReported = -2;

enum class ParameterError : uint8_t { kNumber = 1, kRange = 2, kConversion = 3 };

// A parameter's number from 1, or kReturningItem.
inline constexpr uint32_t kReturningItem = 0;

class Reporter {
 public:
  Reporter(PROGRAM_CONTROL_AREA* area, const char* class_text, std::string method)
      : area_(area), class_text_(class_text), method_(std::move(method)) {}

  const std::string& method() const { return method_; }
  PROGRAM_CONTROL_AREA* area() const { return area_; }

  // 221: "BIND" (on the class, condition 5) or "NULL" (condition 6).
  int32_t method_not_found(bool on_class);
  // 932 (kinds 1 and 2) or 933 (kind 3); for USING, kind 1 names "'NUMBER'".
  int32_t parameter_error(ParameterError kind, uint32_t parameter);
  int32_t no_storage();                      // 931
  int32_t wrong_dimensions();                // 934
  int32_t no_apartment_entry();              // 936
  int32_t creation_failed(const char* what); // 101
  int32_t creation_no_storage();             // 102
  // 930 with UTF-16 inserts: the result and, for a member's exception, its
  // code or result and the description (at most kDescriptionCharacters, cut
  // at a whole character). The array and exception classes pass no info and
  // `class_form` (the result without a blank before it).
  // `before_issue` runs once the inserts are made.
  int32_t com_error(uint32_t result, const platform::com::ExceptionInfo* info, bool class_form = false,
                    const std::function<void()>& before_issue = {});

 private:
  // Whether the object-exception service takes the condition.
  bool taken(uint32_t condition);
  [[noreturn]] void issue(uint32_t number, std::initializer_list<std::string> inserts);

  PROGRAM_CONTROL_AREA* area_;
  const char* class_text_;
  std::string method_;
};

inline constexpr size_t kDescriptionCharacters = 243;
// The description insert: "DESCRIPTION=" and at most kDescriptionCharacters
// of the text, never ending inside a surrogate pair.
std::u16string description_insert(const char16_t* description);

}  // namespace automation
