// Counted texts and name records (see debugengine.h), and their conversions
// to and from zero-terminated strings. Every allocating operation answers
// null when its chunk pool has no memory, and for a text longer than 65,535
// bytes (a 16-bit length cannot hold it); pool-5 failures end the call with
// -2.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"

namespace debugengine {

char* svc_text_to_cstr(const counted_text* text, uint16_t pool);
counted_text* svc_cstr_to_text(const char* string, uint16_t pool);
counted_text* svc_copy_text(const counted_text* text, uint16_t pool);
counted_text* txt_make(uint16_t pool, uint16_t length, const void* bytes);
counted_text* txt_copy(uint16_t pool, const counted_text* text);
void txt_free(counted_text* text);
// 0 equal; 1 lengths differ; else non-zero when the bytes differ.
int txt_compare(const counted_text* a, const counted_text* b);

// With null `bytes` the text part is left for the caller to fill.
name_record* svc_make_name(uint16_t length, uint8_t flag, const void* bytes, uint16_t pool);
char* svc_name_to_cstr(const name_record* name, uint16_t pool);
void nam_free(name_record* name);
// 1 lengths differ; else 0 when length, flag and text are equal, non-zero
// when not.
int nam_compare(const name_record* a, const name_record* b);

// A copy of `name` in `pool` into *copy: 0, or 100 on memory shortage. Null
// arguments are internal error 15050.
int svc_copy_name(const name_record* name, uint16_t pool, name_record** copy);

// Frees a singly linked chain of pool blocks (each begins with the pointer
// to the next), the rest of the chain first. A null head is internal error
// 15751.
void svc_free_chain(void* head);

}  // namespace debugengine
