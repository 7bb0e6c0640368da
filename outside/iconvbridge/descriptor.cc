/*
 * Turns a pair of code set names into either a text path or one or two converter steps, then runs
 * buffers through them. Opening tries the text paths first, and only then loads converter
 * libraries and looks up their entries by name. The steps share the descriptor's options and link,
 * so one settings call reaches both. Conversion works in calls of at most 32-bit length and moves
 * the caller's pointers and counts past what was done. With two steps the first writes into the
 * pivot and the second reads from it, in the order they were added.
 */
#include "outside/iconvbridge/descriptor.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "outside/iconvbridge/unicode_stages.h"
#include "platform/os/libraries/dynamic_library.h"

namespace iconvbridge {

using namespace codeconv;

// Held through a unique_ptr, so its address stays the same when steps_ grows.
struct Descriptor::Step {
  CodeConverterEntry entry = nullptr;
  CodeConverterEntry extended = nullptr;  // the extended twin, when there is one
  ConversionHandle handle{};
  PairTables tables;
};

namespace {

// Bounds one round of a chained conversion. 40000 single-byte Shift-JIS characters need 80000
// bytes of UCS-2, so they take two rounds: 32768 characters, then 7232.
constexpr size_t kPivotSize = 64 * 1024;
constexpr uint32_t kLargestCall = std::numeric_limits<uint32_t>::max();

// Which converter library holds the entries of a pair.
const char* library_for(CodeSet from, CodeSet to) {
  auto one_byte = is_one_byte;
  if (one_byte(from) && (one_byte(to) || to == CodeSet::kShiftJis || to == CodeSet::kJis8 ||
                         to == CodeSet::kYmk)) {
    return "codeconv4";
  }
  if ((one_byte(from) && to == CodeSet::kEuc) || (from == CodeSet::kEuc && one_byte(to))) {
    return "codeconv5";
  }
  if (from == CodeSet::kYmk && one_byte(to)) return "codeconv7";
  if (from == CodeSet::kShiftJis && one_byte(to)) return "codeconv8";
  if (is_jis(from) && to == CodeSet::kEuc) return "codeconv1";
  if (from == CodeSet::kEuc && is_jis(to)) return "codeconv1";
  if (is_jis(from) && to == CodeSet::kShiftJis) return "codeconv2";
  if (from == CodeSet::kShiftJis && is_jis(to)) return "codeconv2";
  if (is_jis(from) && one_byte(to)) return "codeconv3";
  if (one_byte(from) && is_jis(to)) return "codeconv3";
  if (is_unicode(from) && is_unicode(to) && from != to) return "codeconv9";
  return nullptr;
}

// The codeconv9 entry for a Unicode pair; UCS-2LE <-> UTF-8 is the UCS-2
// entry with the byte order chosen through the handle's variant bytes.
std::string unicode_entry(CodeSet from, CodeSet to) {
  if (to == CodeSet::kUtf8) return "joqbunu8";
  if (from == CodeSet::kUtf8) return "joqbu8un";
  return from == CodeSet::kUcs2 ? "joqbunul" : "joqbulun";
}

}  // namespace

// The steps hold entry addresses inside the loaded libraries, so they go before the libraries are
// released.
Descriptor::~Descriptor() {
  steps_.clear();
  for (void* library : libraries_) platform::os::free_library(library);
}

// Each early return after the descriptor exists destroys it, which also releases whatever
// libraries were loaded up to then.
std::unique_ptr<Descriptor> Descriptor::open(std::string_view to_name, std::string_view from_name) {
  if (auto path = open_text_path(to_name, from_name)) {
    std::unique_ptr<Descriptor> d(new Descriptor);
    d->text_path_ = std::move(path);
    return d;
  }
  auto named_to = open_code_set(to_name);
  auto named_from = open_code_set(from_name);
  if (!named_to || !named_from) return nullptr;
  const CodeSet* to = &named_to->set;
  const CodeSet* from = &named_from->set;
  std::unique_ptr<Descriptor> d(new Descriptor);

  // A converter step for (source, target), found in its library by name.
  auto add_converter = [&d](const NamedCodeSet& named_source, const NamedCodeSet& named_target) -> bool {
    const CodeSet source = named_source.set, target = named_target.set;
    const char* library_name = library_for(source, target);
    if (library_name == nullptr) return false;
    void* library = platform::os::load_library(library_name, reinterpret_cast<const void*>(&library_for));
    if (library == nullptr) return false;
    // Recorded before the entry lookup, so that a library without the wanted entry is still
    // released by the destructor.
    d->libraries_.push_back(library);
    auto step = std::make_unique<Step>();
    std::string name = is_unicode(source)
                           ? unicode_entry(source, target)
                           : "joqb" + std::string(token_of(source)) + std::string(token_of(target));
    step->entry = platform::os::find_entry<CodeConverterEntry>(library, name);
    // The twin's name differs only in its fourth letter: joqbunu8 becomes joqeunu8.
    name[3] = 'e';
    step->extended = platform::os::find_entry<CodeConverterEntry>(library, name);
    // A pair with only an extended entry uses it from the start.
    if (step->entry == nullptr) step->entry = step->extended;
    if (step->entry == nullptr) return false;
    prepare_handle(named_source, named_target, step->tables, step->handle);
    d->steps_.push_back(std::move(step));
    return true;
  };
  auto add_own = [&d](CodeConverterEntry entry, CodeSet source, CodeSet target) {
    auto step = std::make_unique<Step>();
    step->entry = entry;
    prepare_handle(source, target, step->tables, step->handle);
    d->steps_.push_back(std::move(step));
  };

  bool ok;
  // The built-in stages speak only UCS-2, so UCS-2 itself needs one step, while another Unicode
  // set adds a converter between it and UCS-2. The order of the add calls is the order of the
  // data: the converter comes second here and first in the opposite direction.
  if (*from == CodeSet::kShiftJis && is_unicode(*to)) {
    add_own(&shift_jis_to_ucs2, CodeSet::kShiftJis, CodeSet::kUcs2);
    ok = *to == CodeSet::kUcs2 || add_converter(named(CodeSet::kUcs2), *named_to);
  } else if (is_unicode(*from) && *to == CodeSet::kShiftJis) {
    ok = *from == CodeSet::kUcs2 || add_converter(*named_from, named(CodeSet::kUcs2));
    if (ok) add_own(&ucs2_to_shift_jis, CodeSet::kUcs2, CodeSet::kShiftJis);
  } else if ((*from == CodeSet::kShiftJis && *to == CodeSet::kEuc) ||
             (*from == CodeSet::kEuc && *to == CodeSet::kShiftJis)) {
    // No converter takes Shift-JIS and EUC to each other directly: both go
    // through 8-bit JIS, which carries every character of either.
    ok = add_converter(*named_from, named(CodeSet::kJis8)) && add_converter(named(CodeSet::kJis8), *named_to);
  } else {
    ok = add_converter(*named_from, *named_to);
  }
  if (!ok || d->steps_.size() > 2) return nullptr;
  // The handles point into the descriptor itself, which therefore has to stay at one address while
  // its steps exist.
  for (auto& step : d->steps_) {
    step->handle.options = &d->options_;
    step->handle.extensionLink = &d->link_;
  }
  if (d->steps_.size() == 2) d->pivot_.resize(kPivotSize);
  return d;
}

// A text path reads the block by itself. Otherwise the fields are copied into the options that the
// handles already point to, so no handle has to be prepared again.
bool Descriptor::apply_settings(const IconvExtBlock& block) {
  if (text_path_) {
    text_path_->apply_settings(block);
    return true;
  }
  auto word = [&block](size_t offset) {
    // Copied bytewise because the block has no alignment guarantee; the value is taken in the
    // machine's own byte order.
    int32_t value;
    std::memcpy(&value, block.bytes + offset, sizeof value);
    return value;
  };
  options_.substituteChar = block.bytes[kExtSubstituteChar];
  options_.substituteKind = static_cast<int8_t>(block.bytes[kExtSubstituteKind]);
  options_.substitutionPolicy = word(kExtPolicy);
  options_.dbcsMode = word(kExtControlMode);
  // Three bytes at offsets 61 to 63, ending just before the word at 64.
  std::memcpy(options_.doubleSubstitute, block.bytes + kExtDoubleSubstitute, 3);
  options_.extensionUse = word(kExtUse);
  options_.extensionUseAlt = word(kExtUseAlt);
  for (auto& step : steps_) {
    // The switch lasts for the life of the descriptor. The built-in stages have no twin and keep
    // their entry.
    if (step->extended != nullptr) step->entry = step->extended;
  }
  return true;
}

int64_t Descriptor::convert(const uint8_t** in, size_t* in_left, uint8_t** out, size_t* out_left) {
  if (in == nullptr || *in == nullptr || in_left == nullptr) {
    // With an output, the end of a text: a stateful target returns to its
    // initial state there.
    if (text_path_ && out != nullptr && *out != nullptr && out_left != nullptr) {
      return text_path_->flush(out, out_left, error_);
    }
    if (text_path_) text_path_->reset();
    for (auto& step : steps_) {
      // Without a text path, nothing is written here even when an output is given; only the shift
      // state goes back to single-byte.
      step->handle.shiftState = kStateSingle;
      step->handle.charWidth = 1;
    }
    return 0;
  }
  if (out == nullptr || *out == nullptr || out_left == nullptr) {
    error_ = kErrorNoRoom;
    return -1;
  }
  if (text_path_) return text_path_->convert(in, in_left, out, out_left, error_);
  return steps_.size() == 1 ? convert_one(*steps_[0], in, in_left, out, out_left)
                            : convert_chained(in, in_left, out, out_left);
}

// The entries count in 32 bits: longer buffers go in slices. A character cut
// by the end of a slice is not the end of the input.
int64_t Descriptor::convert_one(Step& step, const uint8_t** in, size_t* in_left, uint8_t** out,
                                size_t* out_left) {
  int64_t substitutions = 0;
  for (;;) {
    // With 5368709120 bytes of input the first slice has 4294967295 bytes and the second
    // 1073741825, or one more if a two-byte character straddled the cut.
    uint32_t in32 = static_cast<uint32_t>(std::min<size_t>(*in_left, kLargestCall));
    uint32_t out32 = static_cast<uint32_t>(std::min<size_t>(*out_left, kLargestCall));
    const uint32_t in_before = in32, out_before = out32;
    // The entry leaves in in32 and out32 what it did not use, so the differences below are the
    // bytes read and written.
    int32_t result = step.entry(&step.handle, in, &in32, out, &out32);
    *in_left -= in_before - in32;
    *out_left -= out_before - out32;
    if (result >= 0) {
      substitutions += result;
      if (*in_left == 0) return substitutions;
      continue;
    }
    substitutions += step.handle.substitutionCount;
    int32_t code = step.handle.errorCode;
    bool cut_by_slice = (code == kErrorTruncated && *in_left > in32) ||
                        (code == kErrorNoRoom && *out_left > out32);
    // Going on requires that this call consumed input; otherwise the same call would repeat
    // forever.
    if (cut_by_slice && in_before != in32) continue;
    error_ = code;
    return -1;
  }
}

int64_t Descriptor::convert_chained(const uint8_t** in, size_t* in_left, uint8_t** out,
                                    size_t* out_left) {
  Step& first = *steps_[0];
  Step& second = *steps_[1];
  int64_t substitutions = 0;
  while (*in_left > 0) {
    const uint8_t* start = *in;
    const uint8_t* cursor = start;
    uint32_t left = static_cast<uint32_t>(std::min<size_t>(*in_left, kLargestCall));
    const uint32_t before = left;
    uint8_t* pivot_end = pivot_.data();
    uint32_t pivot_room = static_cast<uint32_t>(pivot_.size());
    int32_t first_result = first.entry(&first.handle, &cursor, &left, &pivot_end, &pivot_room);
    int32_t first_error = first_result < 0 ? first.handle.errorCode : 0;
    uint32_t pivot_length = static_cast<uint32_t>(pivot_end - pivot_.data());
    // A full pivot is the normal end of a round, but one that took nothing at all would never make
    // progress.
    if (first_error == kErrorNoRoom && pivot_length == 0) {
      error_ = kErrorNoRoom;
      return -1;
    }

    const uint8_t* pivot_cursor = pivot_.data();
    uint32_t pivot_left = pivot_length;
    uint32_t out32 = static_cast<uint32_t>(std::min<size_t>(*out_left, kLargestCall));
    const uint32_t out_before = out32;
    int32_t second_result = second.entry(&second.handle, &pivot_cursor, &pivot_left, out, &out32);
    *out_left -= out_before - out32;
    if (second_result < 0) {
      // The output is full: take back the input whose pivot was not written
      // by converting the start again into exactly the pivot that was used.
      uint32_t used = static_cast<uint32_t>(pivot_cursor - pivot_.data());
      // If the second step read 100 of 300 pivot bytes made from Shift-JIS, those are 50 UCS-2
      // units. The repeat gets room for 100 bytes, stops after 50 characters and leaves the
      // caller's input at the 51st.
      const uint8_t* again = start;
      uint32_t again_left = before;
      uint8_t* scratch = pivot_.data();
      uint32_t scratch_room = used;
      first.entry(&first.handle, &again, &again_left, &scratch, &scratch_room);
      *in_left -= before - again_left;
      *in = again;
      error_ = second.handle.errorCode;
      return -1;
    }
    substitutions += second_result;
    // A negative result carries no count, so the handle supplies it.
    substitutions += first_result >= 0 ? first_result : first.handle.substitutionCount;
    *in_left -= before - left;
    *in = cursor;
    // Other errors of the first step are reported only now, after the second step has written
    // everything that came before the bad input.
    if (first_error != 0 && first_error != kErrorNoRoom) {
      bool cut_by_slice = first_error == kErrorTruncated && *in_left > left;
      if (!cut_by_slice) {
        error_ = first_error;
        return -1;
      }
    }
  }
  return substitutions;
}

}  // namespace iconvbridge
