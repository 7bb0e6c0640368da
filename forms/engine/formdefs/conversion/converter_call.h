// The arguments every string converter takes, and the order in which it
// tries the library step and its own tables as the method says.
#pragma once

#include <cstdint>

#include "forms/engine/formdefs/conversion/text_writer.h"
#include "forms/engine/formdefs/formdefs.h"

namespace formdefs {

struct ConverterCall {
  const uint8_t* source;
  uint32_t length;
  uint8_t* target;
  uint32_t capacity;
  uint32_t* produced;
  uint16_t selector;
  uint8_t mode;
  const char* single_substitute;
  const char* double_substitute;
  uint8_t method;
  MiconvContext* context;

  uint8_t text_form() const { return mode & 0x0F; }
  bool single_shifts() const { return (mode & kSingleShiftEuc) != 0; }
  bool kana() const { return selector == 1; }
  bool selector_valid() const { return selector >= 1 && selector <= 3; }
};

using OwnTables = int32_t (*)(const ConverterCall& call, TextWriter& out);

// The library step of `type` first (methods other than 2); its result
// stands for method 1 (and any method but 0, 2 and 3) and on success; else
// the own tables convert from the target's start.
inline int32_t run_converter(const ConverterCall& call, int32_t type, OwnTables own) {
  if (call.method != 2) {
    const int32_t result = miconv_conv(call.source, call.length, call.target, call.capacity, call.produced,
                                       call.selector, call.mode, call.single_substitute, call.double_substitute,
                                       call.method, type, call.context);
    if (call.method != 0 && call.method != 3) return result;
    if (result >= 0) return result;
  }
  if (call.source == nullptr || call.target == nullptr) {
    if (call.produced != nullptr) *call.produced = 0;
    return kInvalidSource;
  }
  TextWriter out(call.target, call.capacity, call.produced);
  return own(call, out);
}

// The empty texts stand for missing substitution texts.
inline const char* text_or_empty(const char* text) { return text == nullptr ? "" : text; }

}  // namespace formdefs

#define FORMDEFS_CONVERTER_BODY(runner, type, own)                                                        \
  return runner({source, length, target, capacity, produced, selector, mode,             \
                                  single_substitute, double_substitute, method, context},                 \
                                 type, own)
