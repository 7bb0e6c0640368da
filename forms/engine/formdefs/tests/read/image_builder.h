// Form definition images built section by section for the read entry's
// tests: the header's offset slots and total length are filled from the
// sections given (their bytes as the file holds them, padding included).
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "forms/engine/formdefs/format/form_format.h"
#include "forms/engine/formdefs/tests/format/definition_fixture.h"

namespace formdefs::testing {

struct ImageBuilder {
  uint8_t definition_class = 0;
  uint8_t version = 11;
  uint8_t code_kind = 4;
  uint8_t flags33 = 0;
  std::map<int, std::vector<uint8_t>> sections;

  std::vector<uint8_t> build() const {
    const uint32_t size = header_size(definition_class, version);
    std::vector<uint8_t> image(size, 0);
    const char magic[] = "FORMDEF ";
    for (int i = 0; i < 8; ++i) image[i] = static_cast<uint8_t>(magic[i]);
    image[kHeaderClass] = definition_class;
    image[kHeaderVersion] = version;
    image[kHeaderCodeKind] = code_kind;
    image[kHeaderDirectoryFlags] = flags33;
    for (const auto& [j, bytes] : sections) {
      put_be32(image, kDirectoryB[j].offset_slot, static_cast<uint32_t>(image.size()));
      image.insert(image.end(), bytes.begin(), bytes.end());
    }
    put_be32(image, kHeaderTotalLength, static_cast<uint32_t>(image.size()));
    return image;
  }
};

}  // namespace formdefs::testing
