// Strings and dialogs of the runtime's windows (English).
#include "platform/os/libraries/resource_table.h"

// Supplies the English texts and dialog layouts as constant tables, with no logic of its own.
// Strings are listed by number, while the dialog table at the end ties each dialog number to a
// title, a control list and, for the setup window, a menu. Numbers are not in ascending order, and
// a zero or null row closes each string, control and dialog list, so new rows go before it. The
// Japanese tables use the same numbers, so a number changed here must change there too. Spaces at
// the ends of texts matter: 73 ends with one and 74 begins with one, leaving room for a column
// count between them.
COBPLAT_STRING_TABLE = {
    {1, "COBOL runtime environment setup"},
    {26, "Runtime environment setup"},
    {28, "The list will be saved."},
    {29, "File: "},
    {30, "Section: "},
    {31, "The list could not be saved."},
    {32, "The list was saved."},
    {39, "Delete"},
    {40, "Choose the line to delete first."},
    {46, "Option names"},
    {51, "Sample:"},
    {58, "@CnslFont"},
    {59, "@ScrnFont"},
    {60, "@PrinterFontName"},
    {54, "Take"},
    {55, "Cancel"},
    {87, "Global lines "},
    {85, "COBOL RUN-TIME: NO STORAGE IS LEFT FOR THE MESSAGE SERVICE."},
    {79, "A COBOL program is still running. End it before ending the session."},
    {68, "COBOL"},
    {70, "The COBOL program has ended. "},
    {73, "The console window is wider than the screen; its line length is now "},
    {74, " columns."},
    {86, "The COBOL program is still running. End it now?"},
    {0, nullptr},
};

namespace {

// The setup window: the three option lists with their labels, the edit
// line, the buttons, and the menu (fonts, lists, options, help).
const COBPLAT_DIALOG_CONTROL kSetupControls[] = {
    {1001, "LISTBOX", "", 0},
    {1002, "LISTBOX", "", 0},
    {1006, "LISTBOX", "", 0},
    {1003, "LABEL", "Options of the program's section", 0},
    {1004, "LABEL", "Program entries", 0},
    {1007, "LABEL", "Global options", 0},
    {1005, "EDIT", "", 0},
    {1, "BUTTON", "OK", 0},
    {2, "BUTTON", "Cancel", 0},
    {1013, "BUTTON", "Set", 0},
    {1022, "BUTTON", "Delete", 0},
    {1023, "BUTTON", "Save", 0},
    {0, nullptr, nullptr, 0},
};
// The first number groups the items, from 0 for the fonts to 3 for help. Because 0 is a real group
// here, the closing row is marked with -1 instead.
const COBPLAT_DIALOG_MENU_ITEM kSetupMenu[] = {
    {0, 1031, "Console font..."},
    {0, 1032, "Screen font..."},
    {0, 1033, "Printer font..."},
    {1, 1011, "Program section"},
    {1, 1012, "Program entries"},
    {1, 1014, "Global lines"},
    {2, 1042, "Option names..."},
    {2, 1043, "Printer..."},
    {3, 1044, "Contents"},
    {3, 1045, "Index"},
    {3, 1046, "Search"},
    {3, 1047, "Using help"},
    {3, 1048, "About..."},
    {-1, 0, nullptr},
};

// The option-name chooser.
const COBPLAT_DIALOG_CONTROL kChooserControls[] = {
    {9301, "LISTBOX", "", 0},
    {9302, "BUTTON", "OK", 0},
    {2, "BUTTON", "Cancel", 0},
    {9503, "BUTTON", "Help", 0},
    {0, nullptr, nullptr, 0},
};

// The two-list font dialog: faces, sizes (or second faces), the sample.
const COBPLAT_DIALOG_CONTROL kFontControls[] = {
    {9101, "LISTBOX", "", 0},
    {9102, "LISTBOX", "", 0},
    {9103, "LABEL", "", 0},
    {9104, "LABEL", "AaBbYyZz", 0},
    {9105, "LABEL", "Face", 0},
    {9106, "LABEL", "Size", 0},
    {1, "BUTTON", "OK", 0},
    {2, "BUTTON", "Cancel", 0},
    {9503, "BUTTON", "Help", 0},
    {0, nullptr, nullptr, 0},
};

// Holds just the closing button; the dialog's title comes from its row in the dialog table.
const COBPLAT_DIALOG_CONTROL kAboutControls[] = {
    {1, "BUTTON", "OK", 0},
    {0, nullptr, nullptr, 0},
};

}  // namespace

// The control and menu arrays are local to this source, so they are reached through these
// pointers. A null menu means the dialog has none.
COBPLAT_DIALOG_TABLE = {
    {107, "Runtime environment setup", kSetupControls, kSetupMenu},
    {103, "Option names", kChooserControls, nullptr},
    {102, "Fonts", kFontControls, nullptr},
    {9504, "About the COBOL runtime", kAboutControls, nullptr},
    {0, nullptr, nullptr, nullptr},
};
