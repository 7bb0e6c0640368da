/*
 * Keeps the debuggee addresses of a fixed set of exports and answers queries for them. Names read
 * from images select slots through one column of a constant table, queries through the other, and
 * the row number ties both to the hooks and program copies in the target state. A noted address
 * starts without an owner; registration of its module must then either claim or clear it, since
 * dbqrfadr refuses an ownerless slot.
 */
#include "debugger/target/exports/hook_table.h"

#include <cstring>

#include "debugger/target/common/names.h"

namespace dbgtarget {

namespace {

struct Slot {
  const char* scanned;   // export name read from the image (null: none on Linux)
  const char* accepted;  // name dbqrfadr takes (null: not offered)
};


// The row number is the index into state->hooks and state->program_copies, so rows can't be moved
// freely. Row 0 works like this: an export "calloc" fills hooks[0], and a query for "GlobalAlloc"
// reads hooks[0].
constexpr Slot kSlots[kHookSlots] = {
    {"calloc", "GlobalAlloc"},          {"free", "GlobalFree"},
    {"QTR7LKTC", "QTR7LKTC"},           {"QTRCINT3", "QTRCINT3"},
    {nullptr, "GlobalLock"},            {nullptr, "GlobalUnlock"},
    {nullptr, "GlobalHandle"},          {"exit", "ExitProcess"},
    {nullptr, nullptr},                 {"QTR7LKLB", "QTR7LKLB"},
    {"qtrdbgfg", "qtrdbgfg"},           {"pthread_create", "CreateThread"},
    {nullptr, "DebugBreak"},            {nullptr, "GetModuleFileName"},
    {"pthread_exit", "ExitThread"},     {nullptr, "GetEnvironmentStrings"},
    {nullptr, "FreeEnvironmentStrings"}, {"RTALDBGI", "RTALDBGI"},
};

constexpr const char* kHookedModules[] = {"libc.so.6", "libruncore.so", "libruncorealt.so"};

// The slots the library would need for itself; none on Linux.
constexpr int32_t kRequiredSlots[] = {-1};

}  // namespace

bool is_hooked_module(const char* file_name) {
  for (const char* module : kHookedModules)
    if (same_file_name(file_name, module)) return true;
  return false;
}

void note_hooked_export(tgtstate* state, const char* name, uint64_t address, bool indirect) {
  for (int32_t slot = 0; slot < kHookSlots; ++slot) {
    if (kSlots[slot].scanned == nullptr || std::strcmp(kSlots[slot].scanned, name) != 0) continue;
    state->hooks[slot].address = address;
    state->hooks[slot].forwarder = indirect ? 1 : 0;
    // Dropping the previous owner lets own_unowned_hooks give the slot to the module being read;
    // removing the earlier module then leaves it alone.
    state->hooks[slot].owner = nullptr;
  }
}

// Copies live apart from the hooks, so clearing a hook leaves its copy in place; dbqrfadr looks at
// a copy only once the hook itself has passed its checks.
void note_program_copy(tgtstate* state, const char* name, uint64_t address) {
  for (int32_t slot = 0; slot < kHookSlots; ++slot)
    if (kSlots[slot].scanned != nullptr && std::strcmp(kSlots[slot].scanned, name) == 0)
      state->program_copies[slot] = address;
}

int32_t slot_of_accepted_name(const char* name) {
  for (int32_t slot = 0; slot < kHookSlots; ++slot)
    if (kSlots[slot].accepted != nullptr && std::strcmp(kSlots[slot].accepted, name) == 0) return slot;
  return -1;
}

void own_unowned_hooks(tgtstate* state, lmentry* module) {
  for (hookent& hook : state->hooks)
    if (hook.address != 0 && hook.owner == nullptr) hook.owner = module;
}

void clear_unowned_hooks(tgtstate* state) {
  for (hookent& hook : state->hooks)
    if (hook.owner == nullptr) hook = {};
}

void clear_hooks_of(tgtstate* state, const lmentry* module) {
  for (hookent& hook : state->hooks)
    if (hook.owner == module) hook = {};
}

bool tgt_hooks_complete(const dbginf* info, int32_t kind) {
  if (info == nullptr || info->state == nullptr || kind != 1) return false;
  for (int32_t slot : kRequiredSlots) {
    // The -1 entry only keeps the array from being empty and must not be used as an index.
    if (slot < 0) continue;
    const hookent& hook = info->state->hooks[slot];
    if (hook.address == 0 || hook.forwarder != 0) return false;
  }
  return true;
}

}  // namespace dbgtarget

extern "C" int32_t dbqrfadr(dbginf* info, const char* loadname, const char* exportname, uint64_t* addrs) {
  using namespace dbgtarget;
  if (info == nullptr || loadname == nullptr || exportname == nullptr || addrs == nullptr) return kTgtBadArgument;
  if (info->state == nullptr) return kTgtBadArgument;
  int32_t slot = slot_of_accepted_name(exportname);
  if (slot < 0) return kTgtUnknownExport;
  const hookent& hook = info->state->hooks[slot];
  // A flagged slot holds a resolver's address: never handed out as code.
  if (hook.address == 0 || hook.owner == nullptr || hook.forwarder != 0) return kTgtUnknownExport;
  // The owner is known to be non-null here. This refusal zeroes *addrs, while the earlier ones
  // leave it untouched.
  if (!same_file_name(hook.owner->file_name, loadname)) {
    *addrs = 0;
    return kTgtUnknownExport;
  }
  // Where the program holds its own copy, every user of the name (the
  // library too) reads and writes that copy.
  *addrs = info->state->program_copies[slot] != 0 ? info->state->program_copies[slot] : hook.address;
  return kTgtOk;
}
