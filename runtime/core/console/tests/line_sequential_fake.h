// A line-sequential access-method layer for the tests of the SYSIN and SYSOUT
// files, put into vector slot 17 in place of the native drivers' layer: it
// opens the path the file assignment recorded, reads lines into the record
// area (a longer line in parts) and writes parts and line ends.
#pragma once

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "platform/os/codepages/code_page.h"
#include "files/drivers/access_method_blocks.h"
#include "runtime/core/runcore.h"

namespace line_sequential_fake {

// A result a test makes the next open or write fail with, and its detail.
inline uint32_t fail_open_with = 0;
inline uint32_t fail_write_with = 0;
inline uint32_t failure_detail = 0;
inline std::map<const ACB*, FILE*> open_files;

inline int32_t fail(RPL* rpl, uint32_t code) {
  rpl->result = code;
  return -1;
}

inline int32_t read_line(void*, RPL* rpl) {
  FILE* file = open_files[rpl->acb];
  auto* area = static_cast<char*>(rpl->record_area);
  uint32_t length = 0;
  int c = std::fgetc(file);
  if (c == EOF) return fail(rpl, AMC_END_OF_FILE);
  while (c != EOF && c != '\n' && length < rpl->record_area_length) {
    area[length++] = static_cast<char>(c);
    c = std::fgetc(file);
  }
  bool continues = c != EOF && c != '\n';
  if (continues) std::ungetc(c, file);
  if (!continues && length > 0 && area[length - 1] == '\r') --length;
  rpl->record_read = reinterpret_cast<uint8_t*>(area);
  rpl->length_read = length;
  return continues ? fail(rpl, AMC_CONTINUES) : 0;
}

inline int32_t write_line(void*, RPL* rpl) {
  if (fail_write_with != 0) {
    rpl->failure_detail = failure_detail;
    return fail(rpl, fail_write_with);
  }
  FILE* file = open_files[rpl->acb];
  std::fwrite(rpl->record_area, 1, rpl->write_length, file);
  if (rpl->advancing == RPL_WRITE_LINE_END) std::fputc('\n', file);
  return 0;
}

inline const AccessRoutineTable kRoutines{&read_line, &write_line, nullptr, nullptr, nullptr};

inline int32_t open_list(ACB_LIST* list) {
  ACB* acb = list->acbs[0];
  if (fail_open_with != 0) {
    acb->result = fail_open_with;
    acb->failure_detail = failure_detail;
    return -1;
  }
  std::string path =
      platform::os::utf16_to_utf8(std::u16string(acb->control->name, acb->prepared_length / 2)).value_or("");
  bool output = acb_direction(acb) == ACB_DIRECTION_OUTPUT;
  if (acb->access_flags & ACB_ACCESS_DUMMY) path = "/dev/null";
  FILE* file = std::fopen(path.c_str(), !output ? "rb" : (acb->options_2 & ACB_OPT2_EXTEND) ? "ab" : "wb");
  if (file == nullptr) {
    acb->result = output ? 0x7F05 : 0x7F04;
    return -1;
  }
  open_files[acb] = file;
  return 0;
}

inline intptr_t layer(intptr_t, intptr_t code, intptr_t block, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  switch (code) {
    case AM_INIT_ACB: {
      auto* acb = reinterpret_cast<ACB*>(block);
      acb->control = &acb->control_area;
      std::memcpy(acb->control_area.eye_catcher, "ACB ", 4);
      return 0;
    }
    case AM_INIT_RPL:
      reinterpret_cast<RPL*>(block)->routines = &kRoutines;
      return 0;
    case AM_QUERY_ACB: {
      auto* acb = reinterpret_cast<ACB*>(block);
      acb->answer = acb->result;
      return 0;
    }
    case AM_QUERY_RPL: {
      auto* rpl = reinterpret_cast<RPL*>(block);
      rpl->answer = rpl->result;
      return 0;
    }
    case AM_OPEN:
      return open_list(reinterpret_cast<ACB_LIST*>(block));
    case AM_CLOSE: {
      ACB* acb = reinterpret_cast<ACB_LIST*>(block)->acbs[0];
      std::fclose(open_files[acb]);
      open_files.erase(acb);
      return 0;
    }
    default:
      return -1;
  }
}

}  // namespace line_sequential_fake
