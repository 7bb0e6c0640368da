// A form definition of any bytes read in mode 1 and, when the read takes
// it, walked through the reading entries: the checks, the constants, every
// group and member and the look-up of members by group name. Nothing may be
// read outside the definition's sections (the sanitizer watches). The first
// byte chooses the target code kind; the rest is the image.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "forms/engine/formdefs/definition_reading.h"
#include "forms/engine/formdefs/formdefs.h"

namespace {

void require(bool holds) {
  if (!holds) std::abort();
}

constexpr uint8_t kTargets[4] = {128, 4, 3, 0};
constexpr int kLongestWalk = 4096;

void walk(const uint8_t* definition) {
  FrmdConstants constants{};
  FrmdItem item{};
  FrmdGroup group{};
  FrmdAttrName name{};
  FrmdHandle handle{definition, &constants, &item, &group, &name};
  uint8_t text[258];
  frmdinit(&handle);
  frmedchk(&handle.definition);
  require(frmdcst(1, &handle, text) == 1);
  char first[8] = {};
  for (int groups = 0; groups < kLongestWalk && frmdgrp(1, &handle, 1, text, nullptr, 0, nullptr) == 1; ++groups) {
    if (groups == 0) std::memcpy(first, group.name, 6);
    for (int members = 0; members < kLongestWalk; ++members) {
      if (frmdgrp(1, &handle, 2, text, nullptr, 0, nullptr) != 1) break;
    }
  }
  char found[8] = {};
  for (uint16_t index = 1; index < 5; ++index) frmdgrp(1, &handle, 3, text, first, index, found);
  require(frreadinit(1, &handle, 2) == 1 && frreadinit(1, &handle, 4) == 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::vector<uint8_t> image(data + 1, data + size);
  std::vector<SectionEntry> entries(204);
  std::vector<MemBlock> blocks(20);
  FormDefContext tables{};
  tables.build_flag = 1;
  tables.mode = 1;
  tables.free_kind = 2;
  tables.entries = entries.data();
  tables.blocks = blocks.data();
  char single[2] = {'?', 0}, dbl[3] = {'\x81', '\x40', 0};
  FormDefRequest request{};
  request.single_substitute = single;
  request.double_substitute = dbl;
  request.skip_section25 = request.skip_section26 = 1;
  request.open_kind = 1;
  request.target_code_kind = kTargets[data[0] & 3];
  request.option_flags = 2;
  request.converter_option = 2;
  request.state = 2;
  request.name = reinterpret_cast<char*>(image.data());
  request.handle = static_cast<int32_t>(image.size());
  FormDefError error{};
  error.quiet = 1;
  if (fcrmain(&request, &tables, &error, 1) < 0) return 0;
  if (entries[kOutputEntryBase].data != nullptr) walk(entries[kOutputEntryBase].data);
  fcmfree(&tables, &error, 2);
  return 0;
}
