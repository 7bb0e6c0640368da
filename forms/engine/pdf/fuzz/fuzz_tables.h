// The tables the PDF device's fuzz harnesses run it on: an output
// description, DITBL on a session block, and a device table whose locks
// do nothing, on a page of A4's height.
#pragma once

#include "forms/engine/pdf/pdf_device.h"
#include "forms/engine/session/session_block.h"

namespace formengine::fuzzing {

// A lock or unlock routine that does nothing.
inline void no_lock() {}

struct DeviceTables {
  Prinf prinf{};
  Ditbl ditbl{};
  DeviceTables(Zelct* session, PdfDevtbl* device) {
    ditbl.prinf = &prinf;
    ditbl.session = session;
    device->lock = device->unlock = no_lock;
    device->page_height = 84188;
  }
};

}  // namespace formengine::fuzzing
