// The test shop: one COBOL web program that every server form runs (the
// harness's ISAPI and NSAPI servers behind its HTTP listener, CGI under
// lighttpd). It calls the library's entries by name, so a form without an
// entry (CGI has no sessions, only NSAPI has the SAF entries) answers -2
// for it. Each parameter "do" names one step, in order:
//   start      START_SESSION with "kind" (default "0") and "timeout" (60)
//   set, get   SET/GET_SESSION_DATA: kind "0" a 64-byte item holding
//              "data" (its length 64, else "length" for set, "getlength"
//              for get); kind "1" the object the
//              harness shares (`shop_object`; "object=none" a NULL one)
//   info       GET_SESSION_INFO: flag, kind, length, timeout
//   alter      ALTER_SESSION_TIMEOUT to "newtimeout"
//   end        END_SESSION
//   text       a body line at once (the header goes out)
//   setcookie  SET_COOKIE_XX of "name", "value", "expires", "path",
//              "domain", "secure" and "mode"
//   getcookie  GET_COOKIE_XX of "name": flag, length, value (above 64
//              bytes "..." and its last byte)
//   parm       SAF_GET_PARM of "name" (parmwithout: with no server
//              context); basename: SAF_GET_BASENAME
// The answer is text lines, "init <rc> <result>" first, then one line per
// step: its name, the call's result, WBSUB_RESULT and what it read.
#pragma once

#include "platform/os/libraries/dynamic_library.h"
#include "runtime/core/objects/object_blocks.h"

namespace web_testing {

// The object that kind "1" steps store (null: the form has none).
inline OBJECT_REFERENCE* shop_object = nullptr;

// Runs the program for one request inside the caller's COBOL run unit.
void run_shop(platform::os::LibraryHandle library, void* server_context);

}  // namespace web_testing
