// The formdefs road: binding the library, the read, the checks of its
// result, and handing the tables back when the medium is released.
#include "forms/engine/form_model/formdefs_read.h"

#include <cstring>

#include "forms/engine/formdefs/formdefs.h"
#include "forms/engine/result/log_glue.h"
#include "forms/engine/session/pending_parts.h"
#include "forms/platform/text_services.h"

namespace formengine::form_model {
namespace {

using ReadEntry = int32_t (*)(FormDefRequest*, FormDefContext*, FormDefError*, uint8_t);
using FreeEntry = int32_t (*)(FormDefContext*, FormDefError*, int32_t);

constexpr int kSectionEntries = 204;
constexpr int kBlocks = 20;
constexpr uint32_t kStateSize = 948;
// The two defaults apply separately: a caller may give one substitute and leave the other null.
constexpr char kDefaultSingle[] = "?";
constexpr char kDefaultDouble[] = "\x81\x40";
// The full-width low line as a UCS-2 session's substitute outside Japan:
// U+FF3F in the platform's byte order (high byte first for order 6), given
// as it is rather than converted from Shift JIS through a code page that
// need not be the Japanese one.
constexpr char kLowLineShiftJis[] = "\x81\x51";
constexpr char kLowLineHighFirst[4] = {'\xFF', '\x3F', 0, 0};
constexpr char kLowLineLowFirst[4] = {'\x3F', '\xFF', 0, 0};
constexpr uint8_t kConvertSubstitutes = 2;
constexpr uint8_t kUcs2Session = 16;

// One block holds the request, the tables and the arrays the tables point to, so it must stay in
// place until formdefs has freed its tables.
struct ReadWork {
  FormDefRequest request;
  FormDefContext tables;
  FormDefError error;
  uint8_t area[100];
  SectionEntry entries[kSectionEntries];
  MemBlock blocks[kBlocks];
};

// Only a UCS-2 session looks at the byte order: code kind 16 gives 6 when little-endian, else 5. A
// kind without a case, such as 3, gives 0.
uint8_t target_code(const ReadCodes& codes) {
  switch (codes.code_kind) {
    case 1: return 4;
    case 2: return 3;
    case 4: return 1;
    case 5: return 2;
    case 6: return 0x80;
    case 7: return 7;
    case 16: return codes.ucs2_little ? 6 : 5;
    default: return 0;
  }
}

// The entry addresses lie in the library, so they are cleared with it; hand_back tests fcmfree
// before calling it.
void unload(PMACSTBL* t) {
  ExZqModUnload(static_cast<ModHandle>(t->formdefs_module));
  t->formdefs_module = nullptr;
  t->fcrmain = t->fcmfree = t->fcwmain = nullptr;
}

// Also serves a read that stopped half way, since a handle still null is passed over. The request,
// header and area pointers all point into the work block and go with it.
void free_work(PMACSTBL* t) {
  if (t->work_handle != nullptr) ExZqMemSpdel(t->work_handle);
  t->work_handle = nullptr;
  t->request = t->work_header = t->work_area = nullptr;
  if (t->state_handle != nullptr) ExZqMemSpdel(t->state_handle);
  t->state_handle = nullptr;
  t->state = nullptr;
}

// Frees formdefs' tables of the read, unloads the library, frees the work.
void hand_back(PMACSTBL* t) {
  // The order matters: fcmfree is code of the library and works on tables in the work block, so it
  // runs before either is given up.
  auto* work = static_cast<ReadWork*>(t->request);
  if (work != nullptr && t->fcmfree != nullptr)
    reinterpret_cast<FreeEntry>(t->fcmfree)(&work->tables, &work->error, 2);
  unload(t);
  free_work(t);
  t->hand_back = nullptr;
}

// All three entries or none: if one is missing the library is unloaded again, even fcwmain, which
// the read itself does not call.
bool bind(PMACSTBL* t, ExZqTbl* context) {
  const char* name = ExZqModGetName(context, kFormdefsModule);
  uint32_t error = 0;
  ModHandle module = name == nullptr || name[0] == '\0' ? nullptr : ExZqModLoad(name, &error);
  if (module == nullptr) return false;
  t->formdefs_module = module;
  t->fcrmain = ExZqModGetAddress(module, "fcrmain", &error);
  t->fcmfree = ExZqModGetAddress(module, "fcmfree", &error);
  t->fcwmain = ExZqModGetAddress(module, "fcwmain", &error);
  if (t->fcrmain != nullptr && t->fcmfree != nullptr && t->fcwmain != nullptr) return true;
  unload(t);
  return false;
}

// `tables_held` is true only after fcrmain has succeeded, when fcmfree must run. A zero in `pair`
// leaves the caller's value alone: {-2, 0} sets the kind and keeps the detail already there.
int32_t fail(PMACSTBL* t, MediumError* error, MediumError pair, bool tables_held) {
  if (tables_held) {
    hand_back(t);
  } else {
    if (t->formdefs_module != nullptr) unload(t);
    free_work(t);
  }
  if (pair.kind != 0) error->kind = pair.kind;
  if (pair.detail != 0) error->detail = pair.detail;
  return -1;
}

}  // namespace

// The view's size runs from the header to the end of the reservation, so that sections behind the
// header are in range. With a reservation of 1000 bytes and a header of length 400 at offset 200,
// the size is 800. A header outside the reservation gets only its own length.
DefinitionView definition_of(const FormDefContext& tables) {
  const SectionEntry& header = tables.entries[kOutputEntryBase];
  if (header.data == nullptr) return {nullptr, 0};
  const MemBlock& reservation = tables.output_reservation;
  uint32_t size = header.length;
  if (reservation.pointer != nullptr && header.data >= reservation.pointer &&
      header.data < reservation.pointer + reservation.size)
    size = static_cast<uint32_t>(reservation.pointer + reservation.size - header.data);
  return {header.data, size, header.length};
}

// A result without a case keeps its number as the detail: -300 gives {-9, -300}.
MediumError read_error(int32_t result) {
  switch (result) {
    case -401: return {-1, -4};
    case -254: return {-3, -254};
    case -252: return {-5, -252};
    case -223: return {-2, 0};
    default: return {-9, result};
  }
}

int32_t PMedFcRead(PMACSTBL* t, ExZqTbl* context, const char* path, const ReadCodes& codes,
                   DefinitionView* definition, MediumError* error) {
  ReadWork* work = nullptr;
  printplatform::ZqSpgetList list[] = {{&work, sizeof(ReadWork)}, {nullptr, printplatform::kSpgetListEnd}};
  uint32_t status = 0;
  t->work_handle = allocate_block(list, &status, "medium_formdefs_work");
  if (t->work_handle == nullptr) return fail(t, error, {-1, -6}, false);
  std::memset(work, 0, sizeof *work);
  // hand_back finds the whole work block again through this pointer.
  t->request = work;
  t->work_header = &work->tables;
  t->work_area = &work->error;
  if (!bind(t, context)) return fail(t, error, {-9, -1}, false);

  FormDefRequest& r = work->request;
  r.name = const_cast<char*>(path);
  r.single_substitute = codes.single_substitute != nullptr ? codes.single_substitute : kDefaultSingle;
  r.double_substitute = codes.double_substitute != nullptr ? codes.double_substitute : kDefaultDouble;
  r.skip_section25 = r.skip_section26 = 1;
  r.open_kind = 1;
  r.target_code_kind = target_code(codes);
  // The single substitute alone decides the flag; a double substitute given without it leaves the
  // flags at 0.
  r.option_flags = codes.single_substitute != nullptr ? kConvertSubstitutes : 0;
  if (codes.code_kind == kUcs2Session && codes.double_substitute != nullptr &&
      std::strncmp(codes.double_substitute, kLowLineShiftJis, 2) == 0 && ExZqEnvGetLand() != 0) {
    r.double_substitute = ExZqEnvByteOrder() == 6 ? kLowLineHighFirst : kLowLineLowFirst;
    // The bytes are already UCS-2, so the conversion is switched off; this holds for the single
    // substitute of the request too.
    r.option_flags &= static_cast<uint8_t>(~kConvertSubstitutes);
  }
  FormDefContext& tables = work->tables;
  tables.build_flag = 1;
  tables.mode = 1;
  tables.free_kind = 2;
  tables.entries = work->entries;
  tables.blocks = work->blocks;
  tables.block_capacity = kBlocks;
  work->error.quiet = 1;

  int32_t result = reinterpret_cast<ReadEntry>(t->fcrmain)(&r, &tables, &work->error, 1);
  // Zero and positive results both count as a read. On a negative one fcmfree is not called, only
  // the library and the work go.
  if (result < 0) {
    if (codes.trace != nullptr)
      ZqLogEnt_CallTrace(nullptr, "Pmlsmfc", __LINE__, "PMedFcRead", codes.trace, "fcrmain",
                         static_cast<uint32_t>(result));
    return fail(t, error, read_error(result), false);
  }
  // From here on the tables are held, so each later failure passes true and goes through
  // hand_back.
  t->hand_back = hand_back;
  *definition = definition_of(tables);
  // The view was set before these checks and points into the tables, so the caller may use it only
  // when the result is 0.
  if (r.state == 1 || definition->base() == nullptr) return fail(t, error, {-4, 0}, true);
  if ((definition->h8(28) & 0x20) != 0) return fail(t, error, {-3, -2}, true);
  // For code kind 6, header byte 32 may be at most 2; a 3 is refused.
  if (codes.code_kind == 6 && definition->h8(32) >= 3) return fail(t, error, {-4, 0}, true);

  void* state = nullptr;
  printplatform::ZqSpgetList state_list[] = {{&state, kStateSize}, {nullptr, printplatform::kSpgetListEnd}};
  t->state_handle = allocate_block(state_list, &status, "medium_formdefs_state");
  if (t->state_handle == nullptr) return fail(t, error, {-1, -5}, true);
  t->state = static_cast<uint8_t*>(state);
  std::memset(t->state, 0, kStateSize);
  return 0;
}

}  // namespace formengine::form_model
