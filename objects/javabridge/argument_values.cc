/*
 * Turns COBOL items into JNI values and back. build_arguments settles the list form once for the
 * whole call, then takes each argument's kind from its descriptor and lets convert_argument_value
 * read the item at that kind's width. Characters depend on a code set, which the argument path
 * takes from vm_state() and other callers pass in.
 */
#include "objects/javabridge/argument_values.h"

#include <cstring>
#include <string>

#include "objects/javabridge/text_conversion.h"
#include "objects/javabridge/vm_state.h"

namespace javabridge {

namespace {

constexpr int32_t kShiftJisCodeSet = 2;
constexpr int32_t kUnicodeCodeSet = 4;

// Copying the bytes keeps the read valid at any address, since a COBOL item need not be aligned
// for T.
template <typename T>
T read_item(const void* value) {
  T result;
  memcpy(&result, value, sizeof result);
  return result;
}

}  // namespace

jvalue convert_argument_value(int32_t kind, const void* value) {
  jvalue result{};
  if (value == nullptr) return result;
  switch (kind) {
    case kBooleanKind: result.z = boolean_argument(read_item<unsigned char>(value)); break;
    // The only kind whose reading depends on the run unit's state as well as on the item.
    case kCharKind: result.c = cobol_char_to_java(static_cast<const unsigned char*>(value), vm_state().runtimeCodeSet); break;
    case kByteKind: result.b = read_item<jbyte>(value); break;
    case kShortKind: result.s = read_item<jshort>(value); break;
    case kIntKind: result.i = read_item<jint>(value); break;
    case kLongKind: result.j = read_item<jlong>(value); break;
    case kFloatKind: result.f = read_item<jfloat>(value); break;
    case kDoubleKind: result.d = read_item<jdouble>(value); break;
    case kObjectKind: result.l = read_item<jobject>(value); break;
    default: break;
  }
  return result;
}

// Each list pointer is tested before its first entry is read, so either list may be null.
bool uses_two_lists(const void* const* first_list, const void* const* second_list) {
  return first_list && second_list && first_list[0] != nullptr && second_list[0] != nullptr;
}

int32_t argument_kind(const void* descriptor) { return descriptor ? read_item<int32_t>(descriptor) : 0; }

// An empty area and no area differ: a count of 0 or -1 gives an empty vector and needs no lists,
// while 256, or a positive count with neither form present, gives nullopt.
std::optional<std::vector<jvalue>> build_arguments(int32_t count, const void* const* first_list,
                                                   const void* const* second_list, const void* const* pairs) {
  if (count > kMaxArguments) return std::nullopt;
  std::vector<jvalue> area(count > 0 ? static_cast<size_t>(count) : 0);
  if (area.empty()) return area;
  bool two_lists = uses_two_lists(first_list, second_list);
  if (!two_lists && pairs == nullptr) return std::nullopt;
  for (size_t i = 0; i < area.size(); ++i) {
    if (two_lists) {
      int32_t kind = argument_kind(first_list[i]);
      // An object's entry is the reference itself, not its address.
      area[i] = kind == kObjectKind ? jvalue{.l = static_cast<jobject>(const_cast<void*>(second_list[i]))}
                                    : convert_argument_value(kind, second_list[i]);
    } else {
      // Argument 2, counted from 0, has its descriptor in entry 4 and its value address in entry
      // 5.
      area[i] = convert_argument_value(argument_kind(pairs[2 * i]), pairs[2 * i + 1]);
    }
  }
  return area;
}

jchar cobol_char_to_java(const unsigned char* item, int32_t code_set) {
  if (code_set == kShiftJisCodeSet) {
    // Both bytes are converted, but only the first UTF-16 unit is kept; text that does not convert
    // gives 0.
    auto units = sjis_to_utf16(std::string_view(reinterpret_cast<const char*>(item), 2));
    return units && !units->empty() ? (*units)[0] : 0;
  }
  // The high byte comes first whatever the machine's byte order: 0x30 0x42 gives 0x3042.
  if (code_set == kUnicodeCodeSet) return static_cast<jchar>((item[0] << 8) | item[1]);
  return read_item<jchar>(item);
}

void java_char_to_cobol(jchar character, int32_t code_set, unsigned char* item) {
  if (code_set == kShiftJisCodeSet) {
    std::string text = utf16_to_sjis(std::u16string(1, static_cast<char16_t>(character)));
    // The item is always two bytes: a one-byte character gets a zero byte behind it, and the copy
    // below never reads past the text.
    text.resize(2, '\0');
    memcpy(item, text.data(), 2);
  } else if (code_set == kUnicodeCodeSet) {
    item[0] = static_cast<unsigned char>(character >> 8);
    item[1] = static_cast<unsigned char>(character);
  } else {
    memcpy(item, &character, 2);
  }
}

// The two readings differ for other characters: 'Y' is false as an argument but true as a field.
jboolean boolean_argument(unsigned char item) { return item == '1' ? JNI_TRUE : JNI_FALSE; }
jboolean boolean_field(unsigned char item) { return item != '0' ? JNI_TRUE : JNI_FALSE; }
unsigned char boolean_item(jboolean value) { return value == JNI_TRUE ? '1' : '0'; }

}  // namespace javabridge
