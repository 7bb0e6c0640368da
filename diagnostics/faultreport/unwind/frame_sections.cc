#include "diagnostics/faultreport/unwind/frame_sections.h"

#include <gelf.h>

#include <cstring>
#include <vector>

namespace faultreport {

std::shared_ptr<const CallFrameIndex> read_frame_sections(Elf* elf) {
  size_t names = 0;
  if (elf == nullptr || elf_getshdrstrndx(elf, &names) != 0) return nullptr;
  std::vector<FrameSection> sections;
  for (Elf_Scn* scn = elf_nextscn(elf, nullptr); scn != nullptr; scn = elf_nextscn(elf, scn)) {
    GElf_Shdr header;
    if (gelf_getshdr(scn, &header) == nullptr || header.sh_type == SHT_NOBITS) continue;
    const char* name = elf_strptr(elf, names, header.sh_name);
    if (name == nullptr) continue;
    const bool eh_frame = std::strcmp(name, ".eh_frame") == 0;
    const bool debug_frame = std::strcmp(name, ".debug_frame") == 0;
    if (!eh_frame && !debug_frame) continue;
    if ((header.sh_flags & SHF_COMPRESSED) != 0 && elf_compress(scn, 0, 0) < 0) continue;
    Elf_Data* data = elf_rawdata(scn, nullptr);
    if (data == nullptr || data->d_buf == nullptr || data->d_size == 0) continue;
    FrameSection section;
    const auto* bytes = static_cast<const uint8_t*>(data->d_buf);
    section.bytes.assign(bytes, bytes + data->d_size);
    section.address = header.sh_addr;
    section.debug_frame = debug_frame;
    // The loaded table first: it describes the code as it runs.
    if (eh_frame) sections.insert(sections.begin(), std::move(section));
    else sections.push_back(std::move(section));
  }
  if (sections.empty()) return nullptr;
  return std::make_shared<const CallFrameIndex>(std::move(sections));
}

}  // namespace faultreport
