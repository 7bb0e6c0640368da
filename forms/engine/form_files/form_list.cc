// The engine's form loader on the medium table: a form named by a record is
// found by folder list and suffix, read through formdefs and kept in the
// in-use list, most recently used first; when nodes or memory run out the
// least recently used engine medium (state 1 before state 2) is released.
#include <cstring>

#include "forms/engine/form_model/binary_medium.h"
#include "forms/engine/form_model/medium_build.h"
#include "forms/engine/form_model/medium_scan.h"
#include "forms/engine/medium_table/node_lists.h"
#include "forms/engine/form_files/form_search.h"
#include "forms/engine/formdefs/formdefs.h"
#include "forms/engine/session/session_block.h"

namespace formengine {
namespace {

using form_model::MediumError;
using form_model::PMACSTBL;

// The loader's own bytes of a node: whether it is the current node.
bool is_current(const MedtEntry* e) { return e->loader_data[0] != 0; }
void clear_current(Medt* medt) {
  for (MedtEntry* e = medt->used_head; e != nullptr; e = e->next) e->loader_data[0] = 0;
}

void release(void* medium) {
  if (medium != nullptr) form_model::release_medium(static_cast<PMACSTBL*>(medium), false);
}
void release_entry(MedtEntry* e) {
  if (e->medium != nullptr) form_model::release_medium(static_cast<PMACSTBL*>(e->medium), e->state == kMediumRegistered);
}

MedtEntry* find(Medt* medt, const char* name) {
  for (MedtEntry* e = medt->used_head; e != nullptr; e = e->next)
    if (ExZqStrComp(e->name, name) == 0) return e;
  return nullptr;
}

int32_t unlink(Medt* medt, MedtEntry* e) {
  if (e->state < kMediumLoaded || e->state > kMediumRegistered) return -1;
  unlink_from(medt->used_head, medt->used_tail, e);
  std::memset(e->loader_data, 0, sizeof e->loader_data);
  e->medium = nullptr;
  e->state = 0;
  push_front(medt->free_head, medt->free_tail, e);
  return 0;
}

// Releases the least recently used medium of state 1, else of state 2.
bool evict_one(Medt* medt) {
  for (uint8_t state : {kMediumLoaded, kMediumKept})
    for (MedtEntry* e = medt->used_tail; e != nullptr; e = e->previous)
      if (e->state == state) {
        release_entry(e);
        unlink(medt, e);
        return true;
      }
  return false;
}

form_model::ConversionSession conversion_of(const Medt* medt) {
  form_model::ConversionSession s;
  s.code_kind = medt->code_info[0];
  s.little_endian = medt->session == nullptr || medt->session->ucs2_little_endian != 0;
  s.context = medt->session != nullptr ? medt->session->module : nullptr;
  // Bit 0 of the mode flags (always set) asks for the printer-kind check,
  // bit 1 (a session opened in medium mode) is the kind a form must have.
  s.list_flags = static_cast<uint16_t>(medt->mode_flags & 3);
  return s;
}

form_model::ReadCodes codes_of(const Medt* medt) {
  form_model::ReadCodes c;
  c.code_kind = medt->code_info[0] != 0 ? medt->code_info[0] : 1;
  c.ucs2_little = medt->session == nullptr || medt->session->ucs2_little_endian != 0;
  c.variant_byte = medt->code_info[2];
  c.trace = medt->error_context;
  return c;
}

// A printer stream of the second kind takes no form of definition level 14
// or 129 and above.
bool refused_by_device(const Medt* medt, const PMACSTBL* t) {
  if (medt->sia == 0) return false;
  const uint8_t level = t->constants->level;
  return level == 14 || level >= 129;
}

// Finds and builds the medium: the access table, or null with the error pair set.
PMACSTBL* load(Medt* medt, const char* name) {
  ExZqTbl* context = medt->session != nullptr ? medt->session->module : nullptr;
  // The session's folder list, else the alternative list, else none.
  const char* cursor = medt->media_folder != nullptr && medt->media_folder[0] != '\0' ? medt->media_folder
                                                                                     : medt->folder_list;
  bool used_up = false;
  char path[kZqPathBuffer] = {};
  for (;;) {
    const char* before = cursor;
    if (medium_list::search_folder(medt, context, name, &cursor, &used_up, path) == 0) {
      if (used_up) {
        medt->error_kind = -9;
        medt->error_detail = -209;
        return nullptr;
      }
      continue;
    }
    set_last_file(medt, path);
    MediumError error;
    char local[kZqPathBuffer] = {};
    const bool url = ExZqFilUrlCheck(path) != 0;
    if (url && !medium_list::work_copy(context, path, local, &error)) {
      medt->error_kind = error.kind;
      medt->error_detail = 0;
      return nullptr;
    }
    const char* file = url ? local : path;
    // A file the engine cannot open or size itself still goes to formdefs;
    // one over the size limit, or of the refused class, goes nowhere.
    const int32_t file_class = medium_list::read_class(context, file, &error);
    PMACSTBL* t = nullptr;
    if (error.kind == -8 || file_class == medium_list::kHighFirstByte) {
      error = {error.kind == -8 ? -8 : -3, error.kind == -8 ? 0 : -1};
    } else if (file_class == medium_list::kBinaryMedium && codes_of(medt).code_kind == 1) {
      // The engine reads its own binary media in Shift JIS sessions.
      error = {};
      t = form_model::build_binary_medium(context, file, conversion_of(medt), &error);
    } else {
      error = {};
      t = form_model::build_file_medium(context, file, codes_of(medt), conversion_of(medt), &error);
    }
    if (url) medium_list::drop_work_copy(context, local);
    if (t == nullptr && error.kind == -1 && evict_one(medt)) {
      cursor = before;
      continue;
    }
    if (t == nullptr) {
      medt->error_kind = error.kind;
      medt->error_detail = error.detail;
      return nullptr;
    }
    if (refused_by_device(medt, t)) {
      form_model::release_medium(t, false);
      medt->error_kind = -5;
      return nullptr;
    }
    return t;
  }
}

// The free list's head holding the medium: a loaded medium goes first in
// the in-use list, a user table last.
MedtEntry* take_node(Medt* medt, const char* name, PMACSTBL* t, MediumState state) {
  MedtEntry* e = medt->free_head;
  unlink_from(medt->free_head, medt->free_tail, e);
  if (state == kMediumRegistered) append_to(medt->used_head, medt->used_tail, e);
  else push_front(medt->used_head, medt->used_tail, e);
  std::memset(e->name, 0, kNameBuffer);
  std::strncpy(e->name, name, kNameBuffer - 1);
  e->medium = t;
  e->state = state;
  return e;
}

int32_t find_or_load(Medt* medt, const char* name) {
  medt->error_kind = 0;
  medt->error_detail = 0;
  if (MedtEntry* e = find(medt, name); e != nullptr) {
    if (e != medt->used_head) {
      unlink_from(medt->used_head, medt->used_tail, e);
      push_front(medt->used_head, medt->used_tail, e);
    }
    form_model::reset_scan(static_cast<PMACSTBL*>(e->medium));
    if (is_current(e)) return 2;
    clear_current(medt);
    e->loader_data[0] = 1;
    return 1;
  }
  clear_current(medt);
  PMACSTBL* t = load(medt, name);
  if (t == nullptr) return -1;
  if (medt->free_head == nullptr && !evict_one(medt)) {
    form_model::release_medium(t, false);
    return -3;
  }
  take_node(medt, name, t, t->evict_last != 0 ? kMediumKept : kMediumLoaded)->loader_data[0] = 1;
  return 0;
}

// The caller's definition tables are formdefs' read tables; they stay the
// caller's.
int32_t register_table(Medt* medt, const char* name, void* table) {
  if (medt->free_head == nullptr && !evict_one(medt)) return -2;
  medt->error_kind = 0;
  medt->error_detail = 0;
  if (table == nullptr) {
    medt->error_kind = -4;
    return -1;
  }
  MediumError error;
  PMACSTBL* t = form_model::build_user_medium(form_model::definition_of(*static_cast<const FormDefContext*>(table)),
                                         conversion_of(medt), &error);
  if (t == nullptr) {
    medt->error_kind = error.kind;
    medt->error_detail = error.detail;
    return -1;
  }
  if (refused_by_device(medt, t)) {
    form_model::release_medium(t, true);
    medt->error_kind = -5;
    return -1;
  }
  take_node(medt, name, t, kMediumRegistered);
  return 0;
}

void* constants(void* medium) {
  return medium != nullptr ? static_cast<PMACSTBL*>(medium)->constants : nullptr;
}
uint32_t record_image_size(void* medium) {
  return medium != nullptr ? static_cast<PMACSTBL*>(medium)->constants->record_length : 0;
}

void drop_latest(Medt* medt) {
  clear_current(medt);
  MedtEntry* e = medt->used_head;
  if (e == nullptr || e->state == kMediumRegistered) return;
  release_entry(e);
  unlink(medt, e);
}

}  // namespace

extern const MediumLoader kFormLoader = {find_or_load, find, register_table, unlink, release,
                                         constants, record_image_size, drop_latest};

}  // namespace formengine
