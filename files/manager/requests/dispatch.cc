/*
 * Routes a request by organization and function code to the slot that builds its answer. Each
 * organization starts with a table of default slots; the install functions replace entries in it
 * or set the short paths kept beside it. dispatch runs the chosen slot, which finds its file and
 * open through current_file() rather than as arguments. Tables and current file exist once per
 * process, so requests have to run one at a time.
 */
#include "files/manager/requests/dispatch.h"

#include "files/manager/requests/message_internal.h"
#include "files/manager/requests/open_subroutines.h"
#include "files/manager/requests/shared_files.h"

namespace filekeeper {
namespace {

FmResultCode answer_not_supported(void*) {
  answer(kFmNotSupported);
  return kFmNotSupported;
}

FmResultCode answer_success(void*) {
  answer(kFmOk);
  return kFmOk;
}

// UNREGISTER of the last client: every open of the organization still in the
// process is ended, and a temporary file goes with its last open. The walk
// starts again after each file that is released.
template <uint8_t organization>
FmResultCode close_all_opens(void*) {
  // The body works on current_file(), so first_open_of has to leave there what it found. That may
  // be a file without an open; then only the file's use is ended.
  while (first_open_of(organization)) {
    if (current_file().open != nullptr) {
      release_all_record_locks(true);
      release_fm_open();
    }
    FmFile* file = current_file().file;
    // Other opens may still share the file, so its use ends only when the last one is gone.
    if (file->first_open == nullptr) end_file_use((file->flags & kFileTemporary) ? kEndDelete : 0);
  }
  answer(kFmOk);
  return kFmOk;
}

// Every organization's table starts with these defaults; an organization
// replaces the slots it serves as it is built.
struct SlotTable {
  OrganizationSlot slots[kFmFunctionSlots];
};

// The organization is a template parameter because a slot is a plain function pointer, and
// UNREGISTER must know whose opens to close.
template <uint8_t organization>
constexpr SlotTable default_table() {
  SlotTable table{};
  for (auto& slot : table.slots) slot = answer_not_supported;
  table.slots[kFnRegister] = answer_success;
  table.slots[kFnUnregister] = close_all_opens<organization>;
  return table;
}

// CLOSE UNIT of a sequential file ends nothing on disk: the answer alone
// tells the caller the unit is closed.
FmResultCode answer_unit_closed(void*) {
  answer(kFmOk, kFmInfoClosed);
  return kFmOk;
}

constexpr SlotTable sequential_table() {
  SlotTable table = default_table<kOrgSequential>();
  table.slots[kFnCloseUnit] = answer_unit_closed;
  return table;
}

// The order must match table_index. The constexpr initializers fill the tables before any code
// runs at load, so a slot installed that early is not overwritten.
SlotTable tables[4] = {sequential_table(), default_table<kOrgRelative>(), default_table<kOrgIndexed>(),
                       default_table<kOrgPositional>()};
// Tells an installed OPEN from the default slot, which is not null either.
bool can_open[4] = {};
ShortReadSlots short_reads[4] = {};
ShortWriteSlot short_writes[4] = {};
KeyWriteSlot short_key_writes[4] = {};
ShortChangeSlots short_changes[4] = {};
CurrentFile current;

// Codes 2, 4, 6 and 8 give 0 to 3. Code 0 would give -1 and 3 would give 0, so is_organization has
// to be asked first.
int table_index(uint32_t organization) { return static_cast<int>(organization / 2) - 1; }

}  // namespace

CurrentFile& current_file() { return current; }

bool is_organization(uint32_t organization) {
  return organization == kOrgSequential || organization == kOrgRelative ||
         organization == kOrgIndexed || organization == kOrgPositional;
}

void install_slot(uint8_t organization, uint8_t function, OrganizationSlot slot) {
  if (!is_organization(organization) || function >= kFmFunctionSlots) return;
  tables[table_index(organization)].slots[function] = slot;
  if (function == kFnOpen) can_open[table_index(organization)] = slot != nullptr;
}

void install_short_reads(uint8_t organization, ShortReadSlots slots) {
  if (is_organization(organization)) short_reads[table_index(organization)] = slots;
}

ShortReadSlots short_read_slots(uint8_t organization) {
  return is_organization(organization) ? short_reads[table_index(organization)] : ShortReadSlots{};
}

void install_short_write(uint8_t organization, ShortWriteSlot slot) {
  if (is_organization(organization)) short_writes[table_index(organization)] = slot;
}

ShortWriteSlot short_write_slot(uint8_t organization) {
  return is_organization(organization) ? short_writes[table_index(organization)] : nullptr;
}

void install_short_key_write(uint8_t organization, KeyWriteSlot slot) {
  if (is_organization(organization)) short_key_writes[table_index(organization)] = slot;
}

KeyWriteSlot short_key_write_slot(uint8_t organization) {
  return is_organization(organization) ? short_key_writes[table_index(organization)] : nullptr;
}

void install_short_changes(uint8_t organization, ShortChangeSlots slots) {
  if (is_organization(organization)) short_changes[table_index(organization)] = slots;
}

ShortChangeSlots short_change_slots(uint8_t organization) {
  return is_organization(organization) ? short_changes[table_index(organization)] : ShortChangeSlots{};
}

bool organization_can_open(uint8_t organization) {
  return is_organization(organization) && can_open[table_index(organization)];
}

FmResultCode dispatch(uint8_t organization, uint32_t function, void* record_area) {
  if (!is_organization(organization)) return kFmOk;
  if (function >= kFmFunctionSlots) return answer_not_supported(record_area);
  OrganizationSlot slot = tables[table_index(organization)].slots[function];
  if (slot == nullptr) slot = answer_not_supported;
  FmResultCode result = slot(record_area);
  // Only the returned value changes here: 0x0200 becomes kFmOk, 0x0023 stays as it is.
  if (organization == kOrgIndexed && (result & 0xFF) == 0) result = kFmOk;
  return result;
}

FmResultCode notify_organizations(uint8_t function, uint8_t* buffer, uint32_t capacity) {
  static constexpr uint8_t kOrder[] = {kOrgPositional, kOrgIndexed, kOrgRelative, kOrgSequential};
  FmResultCode first_failure = kFmOk;
  for (uint8_t organization : kOrder) {
    // Built anew for each organization, because the slot before has answered in the same buffer.
    InitReqMsgBuild(buffer, capacity);
    BldNumParm(kParmFunction, function);
    if (function == kFnRegister) {
      BldNumParm(kParmModeOrCodeSet, 2);
      BldNumParm(kParmClientLevel, kFmCurrentClientLevel);
      BldNumParm(kParmClientOption, 1);
    }
    FmResultCode result = dispatch(organization, function, nullptr);
    if (result != kFmOk) {
      // REGISTER stops at the first failure. Any other function still reaches the remaining
      // organizations: an UNREGISTER that fails at 8 goes on to 6, 4 and 2, and the first failure
      // is returned at the end.
      if (function == kFnRegister) return result;
      if (first_failure == kFmOk) first_failure = result;
    }
  }
  return first_failure;
}

}  // namespace filekeeper
