// fcrmain and fcrcancel: a form definition read in two phases (the header,
// then the sections) and converted into the output side of the tables;
// the layout tables live in the call's own work areas.
#include <cstring>

#include "forms/engine/formdefs/driver/conversion_driver.h"
#include "forms/engine/formdefs/read/call_work_areas.h"
#include "forms/engine/formdefs/fields/section_access.h"
#include "forms/engine/formdefs/files/form_files.h"
#include "forms/engine/formdefs/format/form_format.h"
#include "forms/engine/formdefs/read/read_steps.h"

namespace formdefs {
namespace {

constexpr int32_t kCloseFailed = -221;
constexpr int32_t kFreeBoth = 2;
constexpr int32_t kFreeInput = 0;
constexpr uint8_t kListLayoutClass0 = 66;
constexpr uint8_t kListLayoutOthers = 73;

// The call's own work areas and what it must give back when it ends.
struct ReadCall : CallWorkAreas {
  uint8_t* suffix_buffer = nullptr;
  char* caller_name = nullptr;
  MemBlock held_header{};

  ReadCall(FormDefRequest* r, FormDefContext* t, FormDefError* e) : CallWorkAreas(r, t, e), caller_name(r->name) {}
  // The caller's name and the suffix buffer given back.
  ~ReadCall() {
    request->name = caller_name;
    if (suffix_buffer != nullptr) frfree(suffix_buffer, nullptr);
  }
};

// The list section the request drops: its input entry emptied, its offset
// and length slots in the held header cleared.
void drop_list_section(ReadCall& call) {
  const uint8_t layout = call.request->definition_class == 0 ? kListLayoutClass0 : kListLayoutOthers;
  for (int j = 1; j < kSectionCount; ++j) {
    const SectionDirEntry& entry = call.directory[j];
    if (entry.layout != layout) continue;
    call.tables->entries[j] = SectionEntry{};
    uint8_t* header = call.held_header.pointer;
    if (entry.offset_slot != 0 && entry.offset_slot + 4u <= call.held_header.size)
      std::memset(header + entry.offset_slot, 0, 4);
    if (entry.length_slot != 0 && entry.length_slot + 2u <= call.held_header.size)
      std::memset(header + entry.length_slot, 0, 2);
    return;
  }
}

int32_t header_phase(ReadCall& call) {
  FormDefContext* t = call.tables;
  if (int32_t code = fcreadpart(call.request, t, call.error, kHeaderPart, 0); code != 0) return code;
  const uint8_t* header = t->entries[0].data;
  fcbuilddir(t, (header[kHeaderDirectoryFlags] >> 6) & 1);
  call.settings = ConvSettings{};
  call.settings.iconv_context = &call.iconv;
  if (int32_t code = fcbuildsettings(call.request, &call.settings, 1, 1); code != 0) return refuse(call.error, code);
  return fcconvert(&call.settings, t, nullptr, call.error);
}

// The converted header taken out of the tables, and the input side made
// ready for the sections.
int32_t between_phases(ReadCall& call) {
  FormDefContext* t = call.tables;
  MemBlock& first = t->blocks[kOutputBlockBase + 1];
  call.held_header = first;
  call.held_header.size = t->entries[kOutputEntryBase].length;
  first = MemBlock{};
  t->output_blocks = 0;
  if (t->prepared != 0) return 0;
  fcmfree(t, call.error, kFreeInput);
  return fcallocinput(t, call.error, kSectionPhase, call.request->keep_big_endian);
}

int32_t section_phase(ReadCall& call, uint8_t close_after) {
  FormDefContext* t = call.tables;
  if (int32_t code = fcreadpart(call.request, t, call.error, kSectionsPart, close_after); code != 0) return code;
  if (call.request->drop_list == 1) drop_list_section(call);
  // The settings are cleared up to the conversion context, which goes on.
  call.settings = ConvSettings{};
  call.settings.iconv_context = &call.iconv;
  if (int32_t code = fcbuildsettings(call.request, &call.settings, 2, 2); code != 0) return refuse(call.error, code);
  return fcconvert(&call.settings, t, &call.held_header, call.error);
}

bool memory_definition(const char* name) { return name != nullptr && std::strcmp(name, kMemoryDefinitionName) == 0; }

// Before anything is read: the marker, the suffix search, the pre-open
// check. 1 when the call ends here with `*result`.
bool before_reading(ReadCall& call, int32_t* result) {
  FormDefRequest* r = call.request;
  *result = 0;
  if (r->state == 2 || r->handle != 0) return false;
  if (memory_definition(r->name)) return true;
  if (r->name == nullptr) {
    *result = refuse(call.error, kInvalidRequest);
    return true;
  }
  if ((r->flags & 1) != 0) {
    *result = fcsuffixsearch(r, call.error, &call.suffix_buffer, &call.caller_name);
    return *result != 0;
  }
  const bool cgi = r->url_parameters != nullptr && r->url_parameters->cgi_path != nullptr;
  if (fcsaccess(r->name, 2) == -1 && !cgi) {
    *result = fcpreopen(r->name, call.error);
    return *result != 0;
  }
  return false;
}

}  // namespace

}  // namespace formdefs

FORMDEFS_API int32_t fcrmain(FormDefRequest* request, FormDefContext* tables, FormDefError* error,
                             uint8_t close_after) {
  using namespace formdefs;
  if (request == nullptr || tables == nullptr) return kInvalidRequest;
  const bool was_mode2 = tables->mode == 2;
  if (was_mode2) tables->mode = 1;
  ReadCall call(request, tables, error);
  if (tables->build_flag == 1) {
    fcbuildlayout(tables);
    tables->build_flag = 0;
  }
  if (request->target_code_kind == 8) return refuse(error, kInvalidRequest);
  if (int32_t result = 0; before_reading(call, &result)) return result;
  if (request->state == 2 && (request->name == nullptr || request->handle == 0)) return refuse(error, kInvalidRequest);

  if (tables->prepared == 0) {
    if (int32_t code = fcallocinput(tables, error, kHeaderPhase); code != 0) return call.fail(code);
  }
  const int32_t header_result = header_phase(call);
  if (header_result < 0) return call.fail(header_result);
  if (int32_t code = between_phases(call); code != 0) return call.fail(code);
  const int32_t section_result = section_phase(call, close_after);
  if (section_result < 0) return call.fail(section_result);

  int32_t result = header_result | section_result;
  if (tables->mode == 1 && !was_mode2) fcputaddresses(tables, request->keep_big_endian == 0 ? 1 : 0);
  if ((header_byte(tables, kHeaderDirectoryFlags) & 0x40) != 0) fcrotate(tables, 1);
  fcmfree(tables, error, kFreeInput);
  return result;
}

FORMDEFS_API int32_t fcrcancel(FormDefRequest* request, FormDefContext* tables, FormDefError* error) {
  using namespace formdefs;
  if (request == nullptr || tables == nullptr) return kInvalidRequest;
  if (tables->mode == 2) tables->mode = 1;
  if (fcclosefile(request) != 0) return refuse(error, kCloseFailed);
  return fcmfree(tables, error, kFreeBoth);
}
