#include "forms/platform/environment/error_texts.h"

#include <algorithm>
#include <iterator>

namespace printplatform {
namespace {

struct ErrorText {
  uint32_t error;
  const char* text;
};

// In number order: the Windows numbers the layer and the URL access
// library leave in error words.
constexpr ErrorText kTexts[] = {
    {0, "The operation completed."},
    {2, "The file was not found."},
    {3, "The path was not found."},
    {4, "Too many files are open."},
    {5, "Access was denied."},
    {6, "The handle is not valid."},
    {8, "There is not enough memory for this operation."},
    {13, "The data is not valid."},
    {14, "There is not enough storage for this operation."},
    {18, "There are no more files."},
    {19, "The medium is write-protected."},
    {27, "The sector was not found on the drive."},
    {31, "A device attached to the system is not working."},
    {32, "Another process is using the file."},
    {33, "Another process has locked a part of the file."},
    {38, "The end of the file was reached."},
    {39, "The disk is full."},
    {53, "The network path was not found."},
    {63, "The file waiting to be printed was deleted."},
    {80, "The file exists."},
    {87, "A parameter is not valid."},
    {109, "The pipe was ended."},
    {112, "There is not enough space on the disk."},
    {120, "This function is not supported on this system."},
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
    {223, "The file is too large for this operation."},
    {231, "All pipe instances are busy."},
    {234, "More data is available."},
    {258, "The wait timed out."},
    {267, "The folder name is not valid."},
    {288, "The caller does not own the mutex it tried to release."},
    {298, "Too many posts were made to a semaphore."},
    {487, "The address is not valid."},
    {1006, "The file was changed from outside and is no longer valid."},
    {1113, "No mapping for the Unicode character exists in the target code page."},
    {1132, "The base address or the file offset is not aligned."},
    {1142, "Too many links to the file would be made."},
    {1223, "The operation was cancelled by the user."},
    {1400, "The window handle is not valid."},
    {1410, "The class exists already."},
    {1411, "The class does not exist."},
    {1722, "The remote procedure call server cannot be reached."},
    {1783, "The stub received bad data."},
    {1801, "The printer name is not valid."},
    {1813, "The resource type was not found in the image file."},
    {1814, "The resource was not found in the image file."},
    {12002, "The request timed out."},
    {12003, "The server returned an extended error."},
    {12004, "An internal error occurred in the URL access."},
    {12005, "The URL is not valid."},
    {12006, "The scheme of the URL is not known."},
    {12007, "The server name could not be resolved."},
    {12014, "The user name or password was refused."},
    {12017, "The operation was cancelled."},
    {12029, "A connection to the server could not be made."},
    {12030, "The connection to the server was ended."},
    {12031, "The connection to the server was reset."},
    {12037, "The server's certificate has expired or is not valid yet."},
    {12038, "The server's certificate names another host."},
    {12044, "The server asks for a client certificate."},
    {12045, "The authority of the server's certificate is not trusted."},
    {12150, "The header was not found."},
    {12152, "The server's reply was not valid."},
    {12157, "An error occurred in the secure channel."},
};

}  // namespace

const char* windows_error_text(uint32_t error) {
  const auto* found = std::lower_bound(std::begin(kTexts), std::end(kTexts), error,
                                       [](const ErrorText& row, uint32_t wanted) { return row.error < wanted; });
  return found != std::end(kTexts) && found->error == error ? found->text : nullptr;
}

}  // namespace printplatform
