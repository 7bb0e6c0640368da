// What the copy, delete and move commands share around their work: the
// utility context taken from the memory registry and filled from the
// arguments, and the checks of the paths they are given.
#pragma once

#include <cstdint>
#include <string>

#include "files/tools/filetools.h"

namespace filetoolwin {

// Runs `work` with the context parsed from the arguments; the result of a
// failing allocation or parse (whose message the parser showed), else the
// work's.
template <typename Work>
int32_t run_with_context(int32_t count, char** arguments, Work work);

// A path the command may use: given (else message 1002) and within
// kMaxPathLength (else message 1003 with the path), both with the caption
// text `field_text` of the field that named it. The native form, or
// nothing after the message.
bool checked_path(const char* given, int32_t field_text, std::string& path);
// A path made by the command within kMaxPathLength, else message 1003.
bool path_fits(const std::string& path, int32_t field_text);

int32_t take_context(UtilityContext*& context);
void release_context(UtilityContext*& context);

template <typename Work>
int32_t run_with_context(int32_t count, char** arguments, Work work) {
  UtilityContext* context = nullptr;
  if (int32_t taken = take_context(context); taken != 0) return taken;
  int32_t result = FU0GETAR(context, count, arguments);
  if (result == 0) result = work(*context);
  release_context(context);
  return result;
}

}  // namespace filetoolwin
