// COBOL items as JNI values: the kinds of argument descriptors, the argument
// area of a method or constructor call (one jvalue per argument, for the
// JNI calls that take an array), and the forms of booleans and characters.
#pragma once

#include <jni.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace javabridge {

enum ArgumentKind : int32_t {
  kBooleanKind = 1,
  kCharKind,
  kByteKind,
  kShortKind,
  kIntKind,
  kLongKind,
  kFloatKind,
  kDoubleKind,
  kObjectKind,
};

// JNI methods take at most 255 arguments.
inline constexpr int32_t kMaxArguments = 255;

// The value at `value` (a COBOL item of the kind's width; for kObjectKind
// the 8-byte reference item) as a jvalue. A kind outside 1 to 9, or a
// missing value, gives zero.
jvalue convert_argument_value(int32_t kind, const void* value);

// True when the two-list form is used: both lists start with a non-null entry.
bool uses_two_lists(const void* const* first_list, const void* const* second_list);

// A descriptor's kind: the first 4 bytes of the item; 0 for a missing one.
int32_t argument_kind(const void* descriptor);

// The argument area: `count` arguments (none for 0 or less), in the
// two-list form when both lists start with a non-null entry — descriptor
// addresses in the first, value addresses (for objects the reference
// itself) in the second — else from `pairs`, (descriptor, value address)
// one pair per argument. Nothing for more than kMaxArguments arguments.
std::optional<std::vector<jvalue>> build_arguments(int32_t count, const void* const* first_list,
                                                   const void* const* second_list, const void* const* pairs);

// A 2-byte COBOL character as a Java char, and back, in the run unit's code
// set: 2 Shift-JIS (the first character of the text), 4 UTF-16 big-endian,
// any other the 16 bits as they are.
jchar cobol_char_to_java(const unsigned char* item, int32_t code_set);
void java_char_to_cobol(jchar character, int32_t code_set, unsigned char* item);

// The one-byte booleans: an argument or array element is true only for
// "1", a field for anything but "0"; from Java, "1" or "0".
jboolean boolean_argument(unsigned char item);
jboolean boolean_field(unsigned char item);
unsigned char boolean_item(jboolean value);

}  // namespace javabridge
