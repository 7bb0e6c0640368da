// A form definition of any bytes read in mode 1 and, when the read takes
// it, walked through the reading entries: the checks, the constants, every
// group and member, the look-up of members by group name, the attribute
// names in both modes and the items in both orders at every level. Nothing may be
// read outside the definition's sections (the sanitizer watches). The first
// byte chooses the target code kind; the rest is the image.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "forms/engine/formdefs/definition_reading.h"
#include "forms/engine/formdefs/formdefs.h"
#include "forms/engine/formdefs/fuzz/fuzz_read_blocks.h"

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
  for (uint8_t level : {1, 2}) {
    require(frreadinit(1, &handle, 4) == 1);
    for (int names = 0; names < kLongestWalk && frmdatmn(level, &handle, text) == 1; ++names) {
    }
  }
  for (uint8_t order : {1, 2}) {
    for (uint8_t level = 1; level <= 3; ++level) {
      require(frreadinit(1, &handle, 2) == 1);
      for (int items = 0; items < kLongestWalk && frmditm(level, &handle, text, order) != -1; ++items) {
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::vector<uint8_t> image(data + 1, data + size);
  FuzzReadBlocks read(kTargets[data[0] & 3], 1);
  read.memory(image);
  if (fcrmain(&read.request, &read.tables, &read.error, 1) < 0) return 0;
  if (read.entries[kOutputEntryBase].data != nullptr) walk(read.entries[kOutputEntryBase].data);
  fcmfree(&read.tables, &read.error, 2);
  return 0;
}
