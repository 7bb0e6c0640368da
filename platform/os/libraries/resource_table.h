// What a resource library exports: tables of texts by number, each ending
// with {0, nullptr}. A resource library defines them with
//   COBPLAT_STRING_TABLE = {{1, "text"}, ..., {0, nullptr}};
//   COBPLAT_MESSAGE_TABLE = {...};
// and named 32-bit words (ending with {nullptr, 0}) with
//   COBPLAT_DATA_TABLE = {{"NAME", word}, ..., {nullptr, 0}};
#pragma once

#include <cstdint>

// Every resource library exports tables of the same names, each its own:
// the address sanitizer would take two loaded libraries' tables for one
// global defined twice, so the tables are left out of its instrumentation.
#if defined(__clang__)
#define COBPLAT_RESOURCE extern "C" __attribute__((visibility("default"), no_sanitize("address")))
#else
#define COBPLAT_RESOURCE extern "C" __attribute__((visibility("default")))
#endif

struct COBPLAT_TEXT_RESOURCE {
  uint32_t id;
  const char* text;
};

struct COBPLAT_DATA_RESOURCE {
  const char* name;
  uint32_t word;
};

#define COBPLAT_STRING_TABLE COBPLAT_RESOURCE const COBPLAT_TEXT_RESOURCE cobplat_string_table[]
// The names of the icons a module holds, ending with nullptr.
#define COBPLAT_ICON_TABLE COBPLAT_RESOURCE const char* const cobplat_icon_table[]
#define COBPLAT_MESSAGE_TABLE COBPLAT_RESOURCE const COBPLAT_TEXT_RESOURCE cobplat_message_table[]
#define COBPLAT_DATA_TABLE COBPLAT_RESOURCE const COBPLAT_DATA_RESOURCE cobplat_data_table[]

// The product version text of a library ("V10.1.0"), as its version
// resource holds it:
//   COBPLAT_PRODUCT_VERSION = "V10.1.0";
#define COBPLAT_PRODUCT_VERSION COBPLAT_RESOURCE const char cobplat_product_version[]

// Dialog templates: a dialog by number, its title, its controls (ending with
// a control of id 0 and no kind) and its menu commands (ending with popup
// -1). Control kinds: "BUTTON", "EDIT", "LISTBOX", "LABEL"; a list box's
// capacity limits its lines (0: none). Texts are UTF-8.
struct COBPLAT_DIALOG_CONTROL {
  uint32_t id;
  const char* kind;
  const char* text;
  uint32_t capacity;
};
struct COBPLAT_DIALOG_MENU_ITEM {
  int32_t popup;
  uint32_t command;
  const char* text;
};
struct COBPLAT_DIALOG_RESOURCE {
  uint32_t id;
  const char* title;
  const COBPLAT_DIALOG_CONTROL* controls;
  const COBPLAT_DIALOG_MENU_ITEM* menu;  // or null
};
// Ends with {0, nullptr, nullptr, nullptr}.
#define COBPLAT_DIALOG_TABLE COBPLAT_RESOURCE const COBPLAT_DIALOG_RESOURCE cobplat_dialog_table[]
