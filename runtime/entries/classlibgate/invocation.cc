/*
 * Reads a call's name, parameters and RETURNING item out of the invocation block and checks them
 * against masks of accepted kinds. The name is worked out once, at construction, while descriptors
 * are read in place each time. A refused method, object or parameter is first offered to the
 * exception service; if that takes it, TakenByHandler unwinds to QTR9CLIB, otherwise end_with()
 * issues a message and ends the program.
 */
#include "runtime/entries/classlibgate/invocation.h"

#include <cstdio>
#include <cstring>

#include "platform/os/codepages/code_page.h"
#include "runtime/entries/classlibgate/bind_table_class.h"

namespace classlibgate {
namespace {

constexpr size_t kNameCharacters = 255;
constexpr size_t kNameBytes = 384;
constexpr uint32_t kConditionUnknownMethod = 5;
constexpr uint32_t kConditionNullObject = 6;
constexpr uint32_t kConditionParameter = 7;
constexpr uint32_t kWrongParameter = 932;
constexpr uint32_t kMethodRefused = 221;
constexpr uint32_t kNoMemory = 931;
constexpr uint32_t kTableFull = 935;

template <typename T>
T read_at(const uint8_t* bytes) {
  // Descriptors vary in length, so a field may lie at any alignment; memcpy reads it without
  // needing one.
  T value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

bool ansi_program(const PROGRAM_CONTROL_AREA* area) { return (area->code_set & 0x1F) == CODE_SET_ANSI; }

// The method's name without its trailing blanks, a national one in UTF-8
// (in the program's double-byte code when its code set is the ANSI one).
std::string method_name(const PROGRAM_CONTROL_AREA* area, const METHOD_DESCRIPTOR* method) {
  bool national = (method->name_flags & METHOD_NAME_NATIONAL) != 0;
  size_t length = std::min<size_t>(method->name_length, kNameCharacters * (national ? 2 : 1));
  // A null name becomes an empty string, which matches no method and is later refused as unknown.
  std::string name(method->name != nullptr ? method->name : "", method->name != nullptr ? length : 0);
  bool trimmed = (method->name_flags & METHOD_NAME_FROM_ITEM) != 0;
  if (!national) {
    // For a name of blanks only, the search gives npos, and npos + 1 is 0, so the whole name is
    // erased.
    if (trimmed) name.erase(name.find_last_not_of(' ') + 1);
    return name;
  }
  if (ansi_program(area)) {
    while (trimmed && name.size() >= 2 && static_cast<uint8_t>(name[name.size() - 2]) == 0x81 &&
           static_cast<uint8_t>(name.back()) == 0x40) {
      name.resize(name.size() - 2);
    }
    return name;
  }
  bool big_endian = (area->national_flags & PCA_NATIONAL_BIG_ENDIAN) != 0;
  // Only the blank chosen by the flag is trimmed; a trailing blank of the other width stays part
  // of the name.
  char16_t blank = (area->national_flags & PCA_NATIONAL_SPACE_NARROW) != 0 ? u' ' : u'\u3000';
  std::u16string wide = platform::os::utf16_from_bytes(name, big_endian);
  while (trimmed && !wide.empty() && wide.back() == blank) wide.pop_back();
  std::string utf8 = platform::os::utf16_to_utf8(wide).value_or(std::string());
  // The cut at 384 bytes backs up to the start of a character. If a three-byte character occupies
  // bytes 383 to 385, byte 384 is a continuation byte, so the end moves to 383 and the character
  // is dropped whole.
  size_t end = std::min(utf8.size(), kNameBytes);
  while (end > 0 && end < utf8.size() && (static_cast<uint8_t>(utf8[end]) & 0xC0) == 0x80) --end;
  return utf8.substr(0, end);
}

// An unsigned two-byte item, a length other than 2 or 4, or any scale falls into kOtherBinary.
uint32_t binary_kind(const Parameter& p) {
  if (p.scale() != 0) return kOtherBinary;
  bool is_signed = (p.attributes() & PARAMETER_SIGNED) != 0;
  if (p.length() == 4) return is_signed ? kSigned4 : kUnsigned4;
  if (p.length() == 2 && is_signed) return kSigned2;
  return kOtherBinary;
}

}  // namespace

int16_t Parameter::scale() const { return read_at<int16_t>(d_ + 8); }
uint32_t Parameter::length() const { return read_at<uint32_t>(d_ + 12); }
uint32_t Parameter::offset() const { return read_at<uint32_t>(d_ + 16); }
Parameter Parameter::next() const { return Parameter(d_ + read_at<uint16_t>(d_)); }

uint32_t Parameter::kind() const {
  switch (class_code()) {
    case CLASS_BINARY:
    case CLASS_BINARY_BIG_ENDIAN: return binary_kind(*this);
    case 192:
    case 193: return kOtherBinary;
    case CLASS_OBJECT_REFERENCE: return typed() ? kTypedReference : kOtherItem;
    case CLASS_ALPHANUMERIC:
    case CLASS_NATIONAL: return kText;
    default: return kOtherItem;
  }
}

// Stricter than kind(): GET- methods write native values and fixed-size records into these items,
// so big-endian binaries and alphanumeric items of other lengths end up as kGetOther.
uint32_t Parameter::get_kind() const {
  bool binary = class_code() == CLASS_BINARY && scale() == 0 && (attributes() & PARAMETER_SIGNED) != 0;
  if (binary && length() == 4) return kGetSigned4;
  if (binary && length() == 2) return kGetSigned2;
  if (class_code() == CLASS_POINTER) return kGetPointer;
  if (class_code() == CLASS_ALPHANUMERIC) {
    if (length() == 4) return kGetText4;
    if (length() == 1) return kGetText1;
    if (length() == 8) return kGetText8;
  }
  return kGetOther;
}

Invocation::Invocation(PROGRAM_CONTROL_AREA* area, InvocationBlock* block)
    : area_(area), block_(block), name_(method_name(area, block->method)) {}

uint32_t Invocation::using_count() const { return read_at<uint32_t>(block_->using_list); }
bool Invocation::has_returning() const { return (block_->using_list[4] & USING_LIST_RETURNING) != 0; }

// Descriptors can only be reached by stepping over those before them. The index equal to the USING
// count gives the RETURNING descriptor, which exists only if has_returning() is true.
Parameter Invocation::parameter(uint32_t index) const {
  Parameter p(block_->using_list + USING_LIST_FIRST);
  for (uint32_t i = 0; i < index; ++i) p = p.next();
  return p;
}

Parameter Invocation::returning_descriptor() const { return parameter(using_count()); }

void Invocation::store_result(int32_t result) const {
  if (block_->using_list[4] == USING_LIST_RETURNING && block_->returning != nullptr) {
    std::memcpy(block_->returning, &result, sizeof result);
  }
}

uint8_t* Invocation::data_at(uint32_t offset) const { return static_cast<uint8_t*>(area_->data_base) + offset; }

void Invocation::check_parameters(const uint32_t* using_kinds, uint32_t count, uint32_t returning_kinds,
                                  bool get) const {
  // The count is settled first, so the walk below cannot run past the descriptors the caller
  // supplied.
  if (using_count() != count) {
    offer(kConditionParameter);
    std::string name = name_for_message();
    end_with(kWrongParameter, {"U", kBindTableClass, name.c_str(), "USING", "'NUMBER'"});
  }
  Parameter p = parameter(0);
  for (uint32_t i = 0; i < count; ++i, p = p.next()) {
    uint32_t kind = get ? p.get_kind() : p.kind();
    if ((using_kinds[i] & (1u << kind)) == 0) parameter_error(i + 1);
  }
  // The loop has left p on the RETURNING descriptor. A call without a RETURNING item passes
  // whatever the mask.
  if (!has_returning()) return;
  uint32_t kind = get ? p.get_kind() : p.kind();
  if ((returning_kinds & (1u << kind)) == 0) returning_error();
}

void Invocation::parameter_error(uint32_t number) const {
  offer(kConditionParameter);
  std::string name = name_for_message();
  char detail[32];
  // The text takes at most 20 characters, 10 for the label and 10 for the largest 32-bit number,
  // and so fits the buffer.
  std::snprintf(detail, sizeof detail, "PARAMETER=%u", number);
  end_with(kWrongParameter, {"U", kBindTableClass, name.c_str(), "USING", detail});
}

void Invocation::returning_error() const {
  offer(kConditionParameter);
  std::string name = name_for_message();
  end_with(kWrongParameter, {"U", kBindTableClass, name.c_str(), "RETURNING", ""});
}

void Invocation::unknown_method() const {
  offer(kConditionUnknownMethod);
  std::string name = name_for_message();
  end_with(kMethodRefused, {name.c_str(), "BIND"});
}

// Ends with the same message number as unknown_method(); the condition offered and the last insert
// tell the two apart.
void Invocation::null_object() const {
  offer(kConditionNullObject);
  std::string name = name_for_message();
  end_with(kMethodRefused, {name.c_str(), "NULL"});
}

// Unlike the refusals above, running out of memory is not offered to the exception service, and
// neither is a full table.
void Invocation::no_memory() const {
  std::string name = name_for_message();
  end_with(kNoMemory, {kBindTableClass, name.c_str()});
}

void Invocation::table_full() const { end_with(kTableFull, {kBindTableClass}); }

void Invocation::end_with(uint32_t number, std::initializer_list<const char*> inserts) const {
  // Unused places stay null and inserts beyond the fifth are dropped. The pointers are not copied
  // here, so the strings behind them must live until QTR1MESS has been called.
  const char* list[5] = {};
  int32_t count = 0;
  for (const char* insert : inserts) {
    if (count < 5) list[count++] = insert;
  }
  pcb()->vector.QTR1MESS(pcb(), number, 1, count, list[0], list[1], list[2], list[3], list[4]);
  pcb()->vector.QTR1ABND(pcb(), 0, static_cast<int32_t>(number));
  __builtin_unreachable();
}

// Returns when there is no service or it does not answer 1, and the caller then goes on to
// end_with(). An answer of 1 throws past that step.
void Invocation::offer(uint32_t kind) const {
  VectorRoutine service = pcb()->vector.QTR1EXCP;
  if (service == nullptr) return;
  EXCEPTION_OFFER condition{kind, area_};
  if (service(reinterpret_cast<intptr_t>(area_->rcb), 0, reinterpret_cast<intptr_t>(&condition), 0, 0, 0, 0, 0) ==
      1) {
    throw TakenByHandler{};
  }
}

std::string Invocation::name_for_message() const {
  // In an ANSI program the name is used as it stands; otherwise it is held in UTF-8 and has to be
  // converted for the message.
  if (ansi_program(area_)) return name_;
  return platform::os::utf8_to_ansi_with_default(name_, '_');
}

}  // namespace classlibgate
