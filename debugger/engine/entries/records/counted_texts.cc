/*
 * Builds length-prefixed texts and flagged names as pool blocks and converts them to and from
 * zero-terminated strings. Both directions go through a few shared builders: txt_make for texts,
 * svc_make_name for names, cstr_of for strings. Each result is a new block holding its own copy of
 * the bytes, so the source may go away afterwards and the caller frees the result.
 */
#include "debugger/engine/entries/records/counted_texts.h"

#include <cstring>
#include <limits>

#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

constexpr size_t kLongestText = std::numeric_limits<uint16_t>::max();

// The one extra byte is for the terminator. A zero byte inside the text is copied too, so string
// functions see such a result end early.
char* cstr_of(const char* bytes, uint16_t length, uint16_t pool) {
  auto* string = static_cast<char*>(svc_alloc(length + 1u, pool, 0, 0));
  if (string == nullptr) return nullptr;
  std::memcpy(string, bytes, length);
  string[length] = '\0';
  return string;
}

}  // namespace

// Two bytes for the length precede the text: 5 bytes of text take a 7-byte block. With length 0,
// `bytes` is not read and may be null.
counted_text* txt_make(uint16_t pool, uint16_t length, const void* bytes) {
  auto* text = static_cast<counted_text*>(svc_alloc(length + 2u, pool, 0, 0));
  if (text == nullptr) return nullptr;
  text->length = length;
  if (length != 0) std::memcpy(text_bytes(text), bytes, length);
  return text;
}

counted_text* txt_copy(uint16_t pool, const counted_text* text) {
  return txt_make(pool, text->length, text_bytes(text));
}

counted_text* svc_copy_text(const counted_text* text, uint16_t pool) { return txt_copy(pool, text); }

counted_text* svc_cstr_to_text(const char* string, uint16_t pool) {
  size_t length = std::strlen(string);
  // Must come before the cast, which would turn a length of 65,536 into 0 and yield an empty text.
  if (length > kLongestText) return nullptr;
  return txt_make(pool, static_cast<uint16_t>(length), string);
}

char* svc_text_to_cstr(const counted_text* text, uint16_t pool) {
  return cstr_of(text_bytes(text), text->length, pool);
}

void txt_free(counted_text* text) { svc_free(text); }

int txt_compare(const counted_text* a, const counted_text* b) {
  // Equal lengths also keep memcmp inside both blocks. The 1 says only "different", so the result
  // cannot serve as a sort order.
  if (a->length != b->length) return 1;
  return std::memcmp(text_bytes(a), text_bytes(b), a->length);
}

name_record* svc_make_name(uint16_t length, uint8_t flag, const void* bytes, uint16_t pool) {
  auto* name = static_cast<name_record*>(svc_alloc(length + 3u, pool, 0, 0));
  if (name == nullptr) return nullptr;
  name->length = length;
  name->flag = flag;
  if (bytes != nullptr && length != 0) std::memcpy(name_bytes(name), bytes, length);
  return name;
}

char* svc_name_to_cstr(const name_record* name, uint16_t pool) {
  return cstr_of(name_bytes(name), name->length, pool);
}

void nam_free(name_record* name) { svc_free(name); }

int nam_compare(const name_record* a, const name_record* b) {
  if (a->length != b->length) return 1;
  return std::memcmp(a, b, sizeof(name_record) + a->length);
}

int svc_copy_name(const name_record* name, uint16_t pool, name_record** copy) {
  if (name == nullptr || copy == nullptr) svc_abort(15050);
  name_record* made = svc_make_name(name->length, name->flag, name_bytes(name), pool);
  // *copy is written only on success; after 100 it keeps its old value.
  if (made == nullptr) return 100;
  *copy = made;
  return 0;
}

void svc_free_chain(void* head) {
  if (head == nullptr) svc_abort(15751);
  // Every block goes back whatever the order; reading each link before
  // its block is freed keeps the walk off freed memory.
  for (void* block = head; block != nullptr;) {
    void* next = *static_cast<void**>(block);
    svc_free(block);
    block = next;
  }
}

}  // namespace debugengine
