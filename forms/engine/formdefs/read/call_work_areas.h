// The work areas of one call of the read or write entry: the layout tables
// the definition tables point at during the call only, and the conversion
// settings with their code-conversion context.
#pragma once

#include "forms/engine/formdefs/format/form_format.h"
#include "forms/engine/formdefs/read/read_steps.h"

namespace formdefs {

struct CallWorkAreas {
  FormDefRequest* request;
  FormDefContext* tables;
  FormDefError* error;
  SectionDirEntry directory[kSectionCount] = {};
  LayoutRecord layouts[kLayoutCount] = {};
  FieldRow rows[kFieldRowCount] = {};
  uint16_t masks[kMaskCount] = {};
  ConvSettings settings{};
  MiconvContext iconv{};

  CallWorkAreas(FormDefRequest* r, FormDefContext* t, FormDefError* e) : request(r), tables(t), error(e) {
    t->directory = directory;
    t->layouts = layouts;
    t->field_rows = rows;
    t->masks = masks;
    settings.iconv_context = &iconv;
  }
  CallWorkAreas(const CallWorkAreas&) = delete;
  CallWorkAreas& operator=(const CallWorkAreas&) = delete;
  // The conversion context given back; the table pointers no longer valid.
  ~CallWorkAreas() {
    miconv_relase(&iconv);
    tables->directory = nullptr;
    tables->layouts = nullptr;
    tables->field_rows = nullptr;
    tables->masks = nullptr;
  }

  // The clean-up after a failure: the file closed, the tables freed by
  // their free kind.
  int32_t fail(int32_t code) {
    fcclosefile(request);
    fcmfree(tables, error, tables->free_kind);
    return code;
  }
};

}  // namespace formdefs
