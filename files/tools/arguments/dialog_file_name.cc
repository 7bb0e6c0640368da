// FU0GETFN: a file name typed into a dialog item of the window program,
// in the ANSI code page, trimmed like every typed name.
#include <cstring>
#include <string>

#include "files/tools/filetools.h"
#include "platform/os/codepages/code_page.h"
#include "platform/ui/dialogs/dialog.h"

int32_t FU0GETFN(void* dialog, int32_t item, char* buffer, int32_t capacity) {
  if (dialog == nullptr || buffer == nullptr || capacity <= 0) return 0;
  std::u16string text = platform::ui::item_text(static_cast<platform::ui::WindowHandle>(dialog), static_cast<uint32_t>(item));
  std::string ansi = platform::os::utf16_to_ansi_with_default(text, '_');
  size_t size = std::min(ansi.size(), static_cast<size_t>(capacity) - 1);
  std::memcpy(buffer, ansi.data(), size);
  buffer[size] = '\0';
  return FU0PRCFN(buffer, static_cast<int32_t>(size));
}
