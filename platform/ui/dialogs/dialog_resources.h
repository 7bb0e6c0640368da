// Dialog templates kept in resource libraries (COBPLAT_DIALOG_TABLE of
// platform/os/libraries/resource_table.h), read into the dialog layer's templates.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/ui/dialogs/dialog.h"

namespace platform::ui {

// Nothing when the library holds no dialog of that number.
std::optional<DialogTemplate> load_dialog(void* library, uint32_t id);

}  // namespace platform::ui
