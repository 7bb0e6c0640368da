#include "forms/platform/environment/error_texts.h"

#include <algorithm>
#include <iterator>

namespace printplatform {
namespace {

struct ErrorText {
  uint32_t error;
  const char* text;
};

// In number order.
constexpr ErrorText kTexts[] = {
    {0, "The operation completed."},
    {2, "The file was not found."},
    {3, "The path was not found."},
    {4, "Too many files are open."},
    {5, "Access was denied."},
    {6, "The handle is not valid."},
    {8, "There is not enough memory for this operation."},
    {14, "There is not enough storage for this operation."},
    {19, "The medium is write-protected."},
    {27, "The sector was not found on the drive."},
    {31, "A device attached to the system is not working."},
    {32, "Another process is using the file."},
    {33, "Another process has locked a part of the file."},
    {39, "The disk is full."},
    {53, "The network path was not found."},
    {63, "The file waiting to be printed was deleted."},
    {80, "The file exists."},
    {87, "A parameter is not valid."},
    {109, "The pipe was ended."},
    {112, "There is not enough space on the disk."},
    {121, "The time-out period of a semaphore passed."},
    {122, "The data area given to the call is too small."},
    {123, "The file name, folder name or volume label is not valid."},
    {124, "The level of the call is not valid."},
    {126, "The module was not found."},
    {127, "The procedure was not found."},
    {158, "The segment is already unlocked."},
    {183, "A file of that name exists already."},
    {193, "The file is not a valid program."},
    {206, "The file name or extension is too long."},
    {231, "All pipe instances are busy."},
    {258, "The wait timed out."},
    {288, "The caller does not own the mutex it tried to release."},
    {298, "Too many posts were made to a semaphore."},
    {1113, "No mapping for the Unicode character exists in the target code page."},
    {1142, "Too many links to the file would be made."},
    {1400, "The window handle is not valid."},
    {1410, "The class exists already."},
    {1411, "The class does not exist."},
    {1722, "The remote procedure call server cannot be reached."},
    {1783, "The stub received bad data."},
    {1801, "The printer name is not valid."},
    {1814, "The resource was not found in the image file."},
};

}  // namespace

const char* windows_error_text(uint32_t error) {
  const auto* found = std::lower_bound(std::begin(kTexts), std::end(kTexts), error,
                                       [](const ErrorText& row, uint32_t wanted) { return row.error < wanted; });
  return found != std::end(kTexts) && found->error == error ? found->text : nullptr;
}

}  // namespace printplatform
