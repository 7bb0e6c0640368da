// Strings and dialogs of the runtime's windows (Japanese). The runtime reads
// every string of this library as UTF-8 (window titles, message boxes, the
// setup window's lists), so the texts are stored in UTF-8 as written here.
#include "platform/os/libraries/resource_table.h"

COBPLAT_STRING_TABLE = {
    {1, "COBOL 実行環境の設定"},
    {26, "実行環境の設定"},
    {28, "一覧を保存します。"},
    {29, "ファイル: "},
    {30, "セクション: "},
    {31, "一覧を保存できませんでした。"},
    {32, "一覧を保存しました。"},
    {39, "削除"},
    {40, "先に削除する行を選んでください。"},
    {46, "オプション名"},
    {51, "見本:"},
    {58, "@CnslFont"},
    {59, "@ScrnFont"},
    {60, "@PrinterFontName"},
    {54, "採用"},
    {55, "キャンセル"},
    {87, "共通の行 "},
    {85, "COBOL 実行時: メッセージ処理に使える記憶域が残っていません。"},
    {79, "COBOL プログラムがまだ実行中です。セッションを終了する前にプログラムを終了してください。"},
    {68, "COBOL"},
    {70, "COBOL プログラムが終了しました。"},
    {73, "コンソールウィンドウが画面より広いため、1 行の桁数を "},
    {74, " 桁に変更しました。"},
    {86, "COBOL プログラムがまだ実行中です。今すぐ終了しますか?"},
    {0, nullptr},
};

namespace {

// The setup window: the three option lists with their labels, the edit
// line, the buttons, and the menu (fonts, lists, options, help).
const COBPLAT_DIALOG_CONTROL kSetupControls[] = {
    {1001, "LISTBOX", "", 0},
    {1002, "LISTBOX", "", 0},
    {1006, "LISTBOX", "", 0},
    {1003, "LABEL", "プログラムのセクションのオプション", 0},
    {1004, "LABEL", "プログラムの入口", 0},
    {1007, "LABEL", "共通のオプション", 0},
    {1005, "EDIT", "", 0},
    {1, "BUTTON", "OK", 0},
    {2, "BUTTON", "キャンセル", 0},
    {1013, "BUTTON", "設定", 0},
    {1022, "BUTTON", "削除", 0},
    {1023, "BUTTON", "保存", 0},
    {0, nullptr, nullptr, 0},
};
const COBPLAT_DIALOG_MENU_ITEM kSetupMenu[] = {
    {0, 1031, "コンソールのフォント..."},
    {0, 1032, "画面のフォント..."},
    {0, 1033, "プリンターのフォント..."},
    {1, 1011, "プログラムのセクション"},
    {1, 1012, "プログラムの入口"},
    {1, 1014, "共通の行"},
    {2, 1042, "オプション名..."},
    {2, 1043, "プリンター..."},
    {3, 1044, "目次"},
    {3, 1045, "索引"},
    {3, 1046, "検索"},
    {3, 1047, "ヘルプの使い方"},
    {3, 1048, "バージョン情報..."},
    {-1, 0, nullptr},
};

// The option-name chooser.
const COBPLAT_DIALOG_CONTROL kChooserControls[] = {
    {9301, "LISTBOX", "", 0},
    {9302, "BUTTON", "OK", 0},
    {2, "BUTTON", "キャンセル", 0},
    {9503, "BUTTON", "ヘルプ", 0},
    {0, nullptr, nullptr, 0},
};

// The two-list font dialog: faces, sizes (or second faces), the sample.
const COBPLAT_DIALOG_CONTROL kFontControls[] = {
    {9101, "LISTBOX", "", 0},
    {9102, "LISTBOX", "", 0},
    {9103, "LABEL", "", 0},
    {9104, "LABEL", "AaBbYyZz", 0},
    {9105, "LABEL", "書体", 0},
    {9106, "LABEL", "サイズ", 0},
    {1, "BUTTON", "OK", 0},
    {2, "BUTTON", "キャンセル", 0},
    {9503, "BUTTON", "ヘルプ", 0},
    {0, nullptr, nullptr, 0},
};

const COBPLAT_DIALOG_CONTROL kAboutControls[] = {
    {1, "BUTTON", "OK", 0},
    {0, nullptr, nullptr, 0},
};

}  // namespace

COBPLAT_DIALOG_TABLE = {
    {107, "実行環境の設定", kSetupControls, kSetupMenu},
    {103, "オプション名", kChooserControls, nullptr},
    {102, "フォント", kFontControls, nullptr},
    {9504, "COBOL 実行環境のバージョン情報", kAboutControls, nullptr},
    {0, nullptr, nullptr, nullptr},
};
