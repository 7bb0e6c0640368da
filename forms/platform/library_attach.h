// What the layer prepares when it is loaded into a process and releases when
// it is unloaded: the three API locks, the byte-order code and the window
// class of the print dialog's hidden owner window.
#pragma once

namespace printplatform {

inline constexpr char kOwnerWindowClass[] = "PrintDlgEx-Window";

// The layer's own instance: the base address it is loaded at.
const void* module_instance();

}  // namespace printplatform
