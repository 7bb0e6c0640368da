// libenvsetup.so: the runtime environment setup dialog (cobenvsb) and the
// message boxes with the library's texts (yMsgOut), for envsetuptool.
#pragma once

#include <stdint.h>

#define ENVSETUP_API extern "C" __attribute__((visibility("default")))

#define ENVSETUP_OPEN_FILE 1   // the argument names a runtime initialization file to open
#define ENVSETUP_OWNER 2       // the argument is the dialog's owner window

// Runs the dialog; always 0. Wide characters are UTF-16.
ENVSETUP_API int32_t cobenvsb(int32_t kind, char16_t* argument);

// A message box with the texts `text_id` and `caption_id` of the library's
// string table and the original system's message box flags; its answer.
ENVSETUP_API int32_t yMsgOut(void* owner, int32_t text_id, int32_t caption_id, uint32_t flags);
