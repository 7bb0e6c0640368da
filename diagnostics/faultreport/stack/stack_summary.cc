#include "diagnostics/faultreport/stack/stack_summary.h"

#include <string>
#include <vector>

#include "diagnostics/faultreport/attach/attachment.h"
#include "diagnostics/faultreport/attach/process_data.h"
#include "diagnostics/faultreport/modules/address_description.h"
#include "diagnostics/faultreport/report/report_text.h"
#include "diagnostics/faultreport/report_state.h"
#include "diagnostics/faultreport/stack/call_stack.h"
#include "diagnostics/faultreport/stack/frame_walk.h"

namespace faultreport {
namespace {

constexpr char kNoStackArea[] = "[Could not reference the stack area.]\r\n";

std::string summary_heading(uint32_t parameters) {
  std::string heading = "  FramePtr         RetAddr          ";
  char name[32];
  for (uint32_t i = 1; i <= parameters; ++i) {
    std::snprintf(name, sizeof name, "Param-%02u         ", i);
    heading += name;
  }
  return heading + "Module:Program\r\n";
}

AddressDescriptor first_position(AttachHandle& handle, const StackStart& start) {
  if (start.has_position) return start.position;
  AddressDescriptor where;
  where.address = start.instruction;
  if (start.instruction != 0) describe_process_address(handle, where);
  return where;
}

}  // namespace

void write_stack_summary_line(const AddressDescriptor& where, const uint64_t* words, uint32_t parameters) {
  std::string line;
  char word[32];  // "Address:" and 16 digits, with room to spare
  std::snprintf(word, sizeof word, "  %016llX ", static_cast<unsigned long long>(words[0]));
  line += word;
  for (uint32_t i = 1; i < parameters + 2; ++i) {
    std::snprintf(word, sizeof word, "%016llX ", static_cast<unsigned long long>(words[i]));
    line += word;
  }
  if (where.module_name.empty()) {
    std::snprintf(word, sizeof word, "Address:%016llX", static_cast<unsigned long long>(where.address));
    line += word;
  } else {
    line += where.module_name + ":";
    if (!where.cobol_symbol.empty()) {
      line += where.cobol_symbol;
    } else if (!where.other_symbol.empty()) {
      line += readable_symbol(where.other_symbol);
    } else if (!where.export_name.empty()) {
      line += readable_symbol(where.export_name);
    } else {
      std::snprintf(word, sizeof word, ".text+%08llX", static_cast<unsigned long long>(where.code_offset));
      line += word;
    }
  }
  if (line.size() > 1022) line.resize(1022);  // one line of the report at most 1,024 bytes
  append_report_text("%s\r\n", line.c_str());
}

void write_stack_summary(const StackStart& start) {
  append_report_text("\r\n<<Stack Summary>>\r\n");
  AttachHandle* handle = current_attachment();
  if ((start.frame_pointer == 0 && start.stack_pointer == 0) || handle == nullptr) {
    append_report_text(kNoStackArea);
    return;
  }
  const uint32_t parameters = report_state().parameter_count;
  append_report_text("%s", summary_heading(parameters).c_str());
  AddressDescriptor where = first_position(*handle, start);
  std::vector<uint64_t> words(parameters + 2);
  // Frames are left as the call stack leaves them (call-frame information
  // where a module has it, else the saved frame pointers), so a frame
  // without a frame pointer keeps its callers here too. A frame's line
  // starts at the word below its return address, where a frame keeps its
  // caller's frame pointer, and the words above that address follow.
  FrameState frame{start.instruction, start.stack_pointer, start.frame_pointer};
  for (int line = 0;; ++line) {
    if (line == kMaxCallStackEntries) {
      append_report_text(kNoStackArea);
      return;
    }
    FrameState caller = frame;
    uint64_t return_address = 0;
    const bool stepped = step_frame(*handle, caller, line == 0, return_address);
    const uint64_t base = stepped && caller.stack_pointer != 0 ? caller.stack_pointer - 16 : frame.frame_pointer;
    std::fill(words.begin(), words.end(), 0);
    if (base == 0 || read_process_data(*handle, base, words.data(), words.size() * 8) != 0) {
      // The upper words may lie past the stack's end: what can be read.
      for (size_t i = 1; base != 0 && i < words.size() && read_process_data(*handle, base + 8 * i, &words[i], 8) == 0;
           ++i) {
      }
      if (line == 0) {
        append_report_text(kNoStackArea);
      } else {
        words[0] = base;
        write_stack_summary_line(where, words.data(), parameters);
      }
      return;
    }
    words[0] = base;
    write_stack_summary_line(where, words.data(), parameters);
    if (!stepped) {
      if (line == 0) append_report_text(kNoStackArea);
      return;
    }
    where = AddressDescriptor{};
    where.address = return_address;
    if (describe_process_address(*handle, where) != 0 || where.module_name.empty()) {
      append_report_text(kNoStackArea);
      return;
    }
    frame = caller;
  }
}

}  // namespace faultreport
