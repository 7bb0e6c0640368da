// Making the medium table, making a medium current, and registering and
// deleting the application's media.
#include "forms/engine/medium_table/medium_table.h"

#include <cstring>

#include "forms/engine/session/pending_parts.h"

namespace formengine {
namespace {

// The code of a loader failure, by the table's error kind.
uint32_t kind_code(int32_t kind) {
  // Kinds not listed, 0 among them, share the default code.
  switch (kind) {
    case -11: return 0x30523332;
    case -5: return 0x30513332;
    case -4: return 0x30503338;
    case -3: return 0x30503332;
    case -2: return 0x00504337;
    case -1: return 0x00503233;
    default: return 0x30503232;
  }
}

void fail(ZqErrCtx* ctx, uint32_t code, const char* function, uint32_t value = 0) {
  set_error(ctx, code, function, value);
}

}  // namespace

// Each medium in use goes to the loader's release, whatever its state. The nodes lie in the
// table's own block and go with it, so they are not unlinked one by one. A second call finds
// session->medt null and returns.
void medium_table_release(Zelct* session) {
  Medt* medt = session->medt;
  if (medt == nullptr) return;
  for (MedtEntry* entry = medt->used_head; entry != nullptr; entry = entry->next)
    medium_loader().release(entry->medium);
  // The session's pointers are cleared before the block they refer to is freed.
  session->medt = nullptr;
  session->form_table_handle = nullptr;
  session->current_form = nullptr;
  ExZqMemSpdel(medt->handle);
}

}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqccm101_medts(ZqErrCtx* ctx, Zelct* session, uint16_t count, const char* media_folder,
                                  const char* suffix_setting, const MediumCodes* codes) {
  Medt* medt = nullptr;
  MedtEntry* nodes = nullptr;
  // One allocation holds the header and the nodes, so the single handle kept in the header frees
  // both. For a count of 3 the second part is three entries long.
  ZqSpgetList list[] = {{&medt, sizeof(Medt)},
                        {&nodes, static_cast<uint32_t>(sizeof(MedtEntry) * count)},
                        {nullptr, printplatform::kSpgetListEnd}};
  uint32_t error = 0;
  MemHandle handle = allocate_block(list, &error, "medium_table");
  if (handle == nullptr) {
    fail(ctx, 0x00503231, "ExZqMemSpget", error);
    return -1;
  }
  std::memcpy(medt->eye_catcher, "MEDT", 5);
  medt->handle = handle;
  medt->count = count;
  medt->nodes = nodes;
  PMedClearLastFile(medt);
  for (uint16_t i = 0; i < count; ++i) {
    // Chains the nodes in array order with null at both ends: for a count of 3, node 0 leads to 1,
    // 1 to 2, and 2 to null.
    nodes[i].previous = i == 0 ? nullptr : &nodes[i - 1];
    nodes[i].next = i + 1 == count ? nullptr : &nodes[i + 1];
  }
  // A count of 0 leaves the free list empty, and register_in_free_node then returns -2 from the
  // first call.
  medt->free_head = count == 0 ? nullptr : &nodes[0];
  medt->free_tail = count == 0 ? nullptr : &nodes[count - 1];
  // The table keeps the caller's pointers, not copies, so the folder and suffix strings must
  // outlive it. An empty folder becomes null here, while folder_list keeps it as given.
  medt->media_folder = media_folder != nullptr && media_folder[0] != '\0' ? media_folder : nullptr;
  medt->folder_list = media_folder;
  medt->suffix_setting = suffix_setting;
  medt->flags = session->suffix_all != 0 ? 0x8000 : 0;
  medt->mode_flags = 1 | ((session->options & kOptionMediumMode) != 0 ? 2 : 0);
  medt->conv_switch = codes->conv_switch;
  medt->code_info[0] = codes->code_kind;
  medt->code_info[1] = codes->code_subkind;
  medt->code_info[2] = codes->out_kind;
  medt->code_info[3] = static_cast<uint8_t>(codes->code_char);
  medt->code_info[5] = static_cast<uint8_t>(codes->code_chars[0]);
  medt->code_info[6] = static_cast<uint8_t>(codes->code_chars[1]);
  medt->option = codes->option;
  medt->session = session;
  medt->error_context = ctx;
  session->medt = medt;
  session->form_table_handle = handle;
  return 0;
}

// Needs the table made by zqccm101_medts. The loader finds or loads the form, its constants become
// the current form, and form_setup then runs with the current form and name already in place.
extern "C" int32_t zqccm100_mcntl(ZqErrCtx* ctx, Zelct* session, const char* name) {
  Medt* medt = session->medt;
  // Loader calls receive the table but no context, so the table must point to this call's context
  // rather than the one it was made with.
  medt->error_context = ctx;
  medt->sia = session->prinf->device_type == kTypeSia ? 1 : 0;
  const MediumLoader& loader = medium_loader();
  const int32_t result = loader.find_or_load(medt, name);
  if (result < 0) {
    // Results -3 and -2 have codes of their own; for other failures the loader's error kind
    // selects the code and its detail goes along as the value.
    if (result == -3) fail(ctx, 0x30504338, "zqccm110_mrfr");
    else if (result == -2) fail(ctx, 0x30503338, "zqccm110_mrfr");
    else fail(ctx, kind_code(medt->error_kind), "zqccm110_mrfr", static_cast<uint32_t>(medt->error_detail));
    return -1;
  }
  // find_or_load gives a status and no entry, so the name is looked up again.
  MedtEntry* entry = loader.find(medt, name);
  void* medium = entry != nullptr ? entry->medium : nullptr;
  session->current_form = loader.constants(medium);
  // A record length of 0 skips the check. Otherwise the form's record image must fit: an image of
  // 120 fails with a length of 100 and passes with 120. On failure the current form set just above
  // is taken back, and current_medium has not been touched yet.
  if (session->record_length != 0 && session->record_length < loader.record_image_size(medium)) {
    loader.drop_latest(medt);
    session->current_form = nullptr;
    fail(ctx, 0x30503038, "zqccm100_mcntl");
    return -1;
  }
  std::strncpy(session->current_medium, name, kNameBuffer - 1);
  if (form_setup(ctx, session) != 0) return -1;
  if (session->print_mode != 2) session->form_changed = 1;
  return 0;
}

// Replaces a table the application registered under the same name, but refuses with 0x30504347
// when the name belongs to an entry in another state, such as a loaded form.
extern "C" int32_t zqccm102_ument(ZqErrCtx* ctx, Medt* medt, const char* name, void* table, Zelct*) {
  const MediumLoader& loader = medium_loader();
  if (MedtEntry* existing = loader.find(medt, name); existing != nullptr) {
    if (existing->state != kMediumRegistered) {
      fail(ctx, 0x30504347, "zqccm102_ument");
      return -1;
    }
    // The release must come before the unlink, since unlink_node clears entry->medium. Unlinking
    // first also returns the node to the free list, so a full table can still replace one of its
    // own names.
    loader.release(existing->medium);
    if (loader.unlink(medt, existing) != 0) {
      fail(ctx, 0x30503039, "zqccm140_mdel");
      return -1;
    }
  }
  const int32_t result = loader.register_table(medt, name, table);
  // On -3 the loader has already set the code in the context, and calling fail here would replace
  // it.
  if (result == 0 || result == -3) return result == 0 ? 0 : -1;
  if (result == -2) fail(ctx, 0x30504338, "zqccm113_umtbl");
  else if (medt->error_kind == -4 || medt->error_kind == -2) fail(ctx, 0x30503232, "zqccm113_umtbl");
  else fail(ctx, kind_code(medt->error_kind), "zqccm113_umtbl", static_cast<uint32_t>(medt->error_detail));
  return -1;
}

extern "C" int32_t zqccm103_umdel(ZqErrCtx* ctx, Zelct* session, const char* name) {
  Medt* medt = session->medt;
  const MediumLoader& loader = medium_loader();
  MedtEntry* entry = loader.find(medt, name);
  if (entry == nullptr) {
    fail(ctx, 0x30514339, "zqccm112_minfo");
    return -1;
  }
  if (entry->state != kMediumRegistered) {
    fail(ctx, 0x30504339, "zqccm103_umdel");
    return -1;
  }
  // In modes up to 1, a page already begun is skipped out while its form is still registered; if
  // that fails, nothing has been deleted. Mode 4 refuses the deletion while output is pending.
  if (session->print_mode <= 1 && (session->vertical_position != 0 || session->output_pending != 0)) {
    if (page_skip(ctx, session) != 0) return -1;
  } else if (session->print_mode == 4 && session->output_pending != 0) {
    fail(ctx, 0x30903638, "zqccm103_umdel");
    return -1;
  }
  std::memset(session->current_medium, 0, kNameBuffer);
  // current_form holds what the loader's constants returned, so it is compared with that and not
  // with the medium. This has to precede the release and the unlink, which end the use of
  // entry->medium.
  if (session->current_form == loader.constants(entry->medium)) session->current_form = nullptr;
  loader.release(entry->medium);
  if (loader.unlink(medt, entry) != 0) {
    fail(ctx, 0x30513039, "zqccm140_mdel");
    return -1;
  }
  return 0;
}
