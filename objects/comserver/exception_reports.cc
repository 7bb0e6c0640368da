// The exception a COBOL method called by a COM client raised, as the
// client's exception information: an *OLE-EXCEPTION gives its own values,
// any other object code 1001 with a fixed text and its class name, an
// exception condition without an object code 1001 and the fixed text.
#include <cstring>
#include <string>
#include <string_view>

#include "objects/automation/ole_exception_data.h"
#include "objects/comserver/cobol_calls.h"
#include "platform/com/dispatch_call.h"
#include "platform/os/codepages/code_page.h"

namespace comserver {
namespace {

namespace com = platform::com;

constexpr uint16_t kOtherException = 1001;
constexpr char16_t kNotComException[] = u"ＣＯＭ例外オブジェクト以外の例外が発生しました．";
constexpr char16_t kClassNameIs[] = u"クラス名＝";

std::string_view class_name_of(const OBJECT_HEADER* header) {
  const CLASS_BLOCK* block = header->data->block;
  const uint8_t* name = block->ccb + block->class_name_offset;
  return {reinterpret_cast<const char*>(name + 1), name[0]};
}

// Copies of the three texts; on a failure none is kept.
bool copy_texts(const automation::OLE_EXCEPTION_DATA& data, com::ExceptionInfo& info) {
  struct Copy {
    com::Bstr from;
    com::Bstr* to;
  };
  const Copy copies[] = {{data.source, &info.source}, {data.description, &info.description},
                         {data.help_file, &info.help_file}};
  for (const Copy& copy : copies) {
    if (copy.from == nullptr) continue;
    *copy.to = com::bstr_allocate(std::u16string_view(copy.from, com::bstr_length(copy.from)));
    if (*copy.to != nullptr) continue;
    for (const Copy& made : copies) {
      com::bstr_free(*made.to);
      *made.to = nullptr;
    }
    return false;
  }
  return true;
}

bool describe_other(const OBJECT_HEADER* exception, bool unicode, com::ExceptionInfo& info) {
  std::u16string text = kNotComException;
  if (exception != nullptr) {
    std::string name(class_name_of(exception));
    auto wide = unicode ? platform::os::utf8_to_utf16(name) : platform::os::ansi_to_utf16(name);
    text += kClassNameIs;
    if (wide) text += *wide;  // a name that does not convert is left out
  }
  info.code = kOtherException;
  info.description = com::bstr_allocate(text);
  return info.description != nullptr;
}

}  // namespace

int32_t report_exception(PCB* pcb, const object_units::UnitState& unit, com::ExceptionInfo* info, bool unicode) {
  EXCEPTION_HANDLER_RECORD* record = unit.exception_record;
  if (record->state == 0) return kCallDone;
  OBJECT_REFERENCE held{record->exception, 0};
  record->state = 0;
  record->exception = nullptr;
  int32_t result = kCallRaised;
  if (info != nullptr) {
    *info = com::ExceptionInfo{};
    bool filled = false;
    if (held.header != nullptr && held.header->data != nullptr &&
        class_name_of(held.header) == automation::kOleExceptionClassName) {
      const auto& data = *reinterpret_cast<const automation::OLE_EXCEPTION_DATA*>(
          reinterpret_cast<const char*>(held.header->data) + OBJECT_DATA_HEAD);
      filled = copy_texts(data, *info);
      info->code = data.code;
      info->help_context = data.help_context;
      info->result = data.result;
    } else {
      filled = describe_other(held.header != nullptr && held.header->data != nullptr ? held.header : nullptr,
                              unicode, *info);
    }
    if (!filled) result = kCallNoStorage;
  }
  if (held.header != nullptr) release_object(pcb, &held);
  return result;
}

}  // namespace comserver
