// The entries of libfaulthook.so that the runtime calls: installing the
// hook when a run unit starts, and the notification of every run-time
// message it issues.
#pragma once

#include <cstdint>

extern "C" {

// `on` non-zero installs the hook (first call) or refreshes the exported
// texts (later calls); zero removes it. `mode` is the runtime's 44-byte
// mode record; texts may be null.
__attribute__((visibility("default"))) void SetExceptionFilter(int32_t on, void* callback, const char* ini_file,
                                                               const void* mode, const char* program);

// A run-time message: severity 0 I, 4 W, 8 E, 12 S, 16 U; `area` is the
// damaged-area record of message 71, else null.
__attribute__((visibility("default"))) void NotifyExecErrorInfo(uintptr_t address, int32_t severity,
                                                                const char* text, uint32_t number, const void* area,
                                                                int32_t dump);

// The filter in its code form, as the platform's unhandled-exception
// filter is called: the answer is 0 (continue the search) or -1 (run the
// instruction again).
__attribute__((visibility("default"))) int32_t MyUnhandledExceptionFilter(uint32_t code);
}
