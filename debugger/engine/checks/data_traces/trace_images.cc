// The images a data trace keeps: the item fetched as DBQ_LIST shows it,
// copied into session memory, compared by its value bytes and handed to
// the front end in its own memory.
#include <cstddef>
#include <cstring>

#include "debugger/engine/checks/data_traces/data_traces.h"
#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {


// Moves item images between three owners: the fetched item, the kept copy in session memory and
// the caller's copy. dtr_fetch obtains an item and dtr_keep_image copies it deeply, so the kept
// image does not depend on the fetched buffers. dtr_image_to_caller copies it again for the front
// end, and dtr_free_image releases a kept one. A length of 0 still allocates one byte, so a null
// pointer from a copy means that memory ran out.
void* copy_bytes(const void* bytes, uint32_t length, uint16_t pool) {
  void* copy = svc_alloc(length != 0 ? length : 1, pool, 1, 0);
  if (copy != nullptr && length != 0) std::memcpy(copy, bytes, length);
  return copy;
}

void free_names(text_list* list) {
  if (list == nullptr) return;
  for (uint16_t n = 0; n < list->count; ++n)
    if (list->entries[n] != nullptr) txt_free(list->entries[n]);
  svc_free(list);
}

// The list and each of its texts in session memory: false without memory
// (nothing kept).
bool copy_names(const text_list* source, text_list** copy) {
  *copy = nullptr;
  if (source == nullptr) return true;
  // Room for at least one pointer is reserved, even when the source count is 0.
  const size_t size = offsetof(text_list, entries) + (source->count != 0 ? source->count : 1) * sizeof(counted_text*);
  auto* list = static_cast<text_list*>(svc_alloc(static_cast<uint32_t>(size), kKeptPool, 1, 0));
  if (list == nullptr) return false;
  list->flags = source->flags;
  for (uint16_t n = 0; n < source->count; ++n) {
    // The count follows the copies made so far, so a failure at index 2 frees only texts 0 and 1.
    list->count = n;
    if (source->entries[n] == nullptr) continue;
    list->entries[n] = txt_copy(kKeptPool, source->entries[n]);
    if (list->entries[n] == nullptr) {
      free_names(list);
      return false;
    }
  }
  list->count = source->count;
  *copy = list;
  return true;
}

}  // namespace

// All four copies are tried before the test, so one dtr_free_image call clears whatever was made.
// On failure kept stays empty and 100 is returned.
int dtr_keep_image(const item_image& fetched, dtr_image* kept) {
  *kept = dtr_image{};
  dtr_image made{};
  made.dat_length = fetched.records.dat_length;
  made.data_length = fetched.data_length;
  made.dat = static_cast<uint32_t*>(copy_bytes(fetched.records.dat, made.dat_length, kKeptPool));
  made.data = static_cast<uint8_t*>(copy_bytes(fetched.data, made.data_length, kKeptPool));
  const bool names = copy_names(fetched.records.names, &made.names);
  const bool classes = copy_names(fetched.records.classes, &made.classes);
  if (made.dat == nullptr || made.data == nullptr || !names || !classes) {
    dtr_free_image(&made);
    return 100;
  }
  *kept = made;
  return 0;
}

// Copes with a partly filled image, and leaves it empty so that a second call frees nothing.
void dtr_free_image(dtr_image* image) {
  if (image->dat != nullptr) svc_free(image->dat);
  if (image->data != nullptr) svc_free(image->data);
  free_names(image->names);
  free_names(image->classes);
  *image = dtr_image{};
}

// Only the value bytes count: a change from 4 to 2 bytes differs at once, and two empty values are
// equal without memcmp being called.
bool dtr_value_differs(const dtr_image& a, const dtr_image& b) {
  if (a.data_length != b.data_length) return true;
  return a.data_length != 0 && std::memcmp(a.data, b.data, a.data_length) != 0;
}

void dtr_image_to_caller(const dtr_image& image, caller_name_list** dnm, caller_name_list** onm, uint32_t** dat,
                         void** data) {
  *dnm = *onm = nullptr;
  *dat = nullptr;
  *data = nullptr;
  // A kept image has a non-null dat even at length 0, so null here means that no image was taken
  // and the outputs stay null.
  if (image.dat == nullptr) return;
  *dat = static_cast<uint32_t*>(copy_bytes(image.dat, image.dat_length, kCallerPool));
  if (image.names != nullptr) svc_copy_name_list(image.names, dnm);
  svc_copy_str_list(image.classes, onm);
  if (image.data != nullptr) *data = copy_bytes(image.data, image.data_length, kCallerPool);
}

// Returns 0 with an image, 1 with only a state drawn from the message, and 100 on failure, when
// state is not written.
int dtr_fetch(const parsed_cmd* operand, uint16_t format, uint32_t thread, dtr_image* kept, uint16_t* state) {
  *kept = dtr_image{};
  item_image image;
  msg_rec* message = nullptr;
  const uint16_t status = cmd_fetch_item_image(operand->in_qual->program, operand->level, operand->condition, format,
                                               operand->operand_text, thread, &image, &message);
  if (status == 100) return 100;
  if (status == 1) {
    *state = dchk_message_state(message->number);
    // The number has been read by now, so the message can go.
    svc_free_msg_rec(message);
    return 1;
  }
  if (dtr_keep_image(image, kept) != 0) return 100;
  // The kept image has its own copy of the value, so the fetched buffer is no longer needed.
  if (image.data != nullptr) svc_free(image.data);
  *state = kTraceTaken;
  return 0;
}

}  // namespace debugengine
