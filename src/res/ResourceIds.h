#pragma once
// Every resource number the programs use, one name for each number, grouped by kind: strings,
// pictures, menus, commands, and for each dialog its template and its controls. The numbers
// index the files in res/ (the string tables, menu and dialog templates) and the picture table
// of ui/platform/Pictures.cpp; a window test checks that each one exists there, in both
// languages and for every model.
//
// Each list is written once and expanded twice: into the named constants the code uses
// (res::strings::kWorkFailedTitle) and into a table of entries that the test walks. An entry
// names the first of `count` consecutive numbers; kPerLayer means one for each layer of the
// model. Header only; it takes the counts and the key name numbers from the model's headers, which
// own them, so that every layer above the model may use it.
#include "model/KeyConfig.h"
#include "model/KeyValue.h"
#include "model/KeyValueCatalogue.h"

#include <array>
#include <span>

namespace kit::res {

// An entry's count that stands for one number for each layer of the model.
inline constexpr int kPerLayer = -1;

// Where a control comes from: its dialog's template, or the code that builds the dialog (which
// must then not reuse a number of the template).
enum class Placement { Template, Code };

struct Entry {
    const char* name;
    int number;
    int count = 1;
    Placement placement = Placement::Template;
    std::array<int, 2> menus{}; // a command: the menus that offer it (0: none)
};

// X(name, number, count, Entry's further fields ...), one line for each entry.
#define KIT_RES_CONSTANT(id, first, ...) inline constexpr int id = first;
#define KIT_RES_ENTRY(id, first, howMany, ...) Entry{.name = #id, .number = first, .count = howMany, __VA_ARGS__},

// clang-format off

// Strings: res/strings/<en|zh>.tsv, except the key names, which the key value catalogue holds.
#define KIT_RES_STRINGS(X) \
    X(kFirstToolbarCaption, 1, 8)     /* under the toolbar's buttons: New .. Quit */ \
    X(kFirstLayerName, 9, kPerLayer)  /* "Layer 1" .. */ \
    X(kOnLineText, 15, 1) \
    X(kOffLineText, 16, 1) \
    X(kNumberHeader, 17, 1)           /* the key set board's list columns */ \
    X(kKeyCodeHeader, 18, 1) \
    X(kKeyValueHeader, 19, 1) \
    X(kLayerHeader, 20, 1) \
    X(kFirstLayerKeyCaption, 21, kPerLayer) /* a layer key's caption: "L1" .. */ \
    X(kOkButton, 27, 1)               /* the message box's buttons */ \
    X(kCancelButton, 28, 1) \
    X(kYesButton, 29, 1) \
    X(kNoButton, 30, 1) \
    X(kLimitTitle, 31, 1)             /* the key set board's sequence is full */ \
    X(kCardLimitText, 32, 1) \
    X(kKeyLimitText, 33, 1) \
    X(kNoDeviceTitle, 34, 1) \
    X(kNoDeviceText, 35, 1) \
    X(kClearAllTitle, 36, 1) \
    X(kClearAllQuestion, 37, 1) \
    X(kWorkFailedTitle, 39, 1) \
    X(kWriteSuccessText, 40, 1) \
    X(kWriteFailedText, 41, 1) \
    X(kReadSuccessText, 42, 1) \
    X(kReadFailedText, 43, 1) \
    X(kTransferTitle, 44, 1) \
    X(kTransferText, 45, 1) \
    X(kOpenFailedText, 48, 1) \
    X(kCreateFileFailedText, 49, 1) \
    X(kHandOverFailedText, 50, 1)     /* the language switch cannot set the configuration aside */ \
    X(kHandOverKeptText, 51, 1)       /* ... or it could not be carried over: %1 is where it was kept */ \
    X(kNoAccessTitle, 60, 1)          /* the keyboard is there, but this user may not open it */ \
    X(kNoAccessText, 61, 1)           /* %1: the model's name for kitctl */ \
    X(kKeyName, 62, 1)                /* a grid key's accessible name: %1 its number, %2 what it sends */ \
    X(kLockName, 63, 1)               /* a key-lock position's: %1 the position, %2 what it sends */ \
    X(kKeyPlace, 64, 1)               /* a grid key's accessible description: %1 row, %2 column */ \
    X(kEmptyKey, 65, 1)               /* what an empty key sends, read out */ \
    X(kLayerDialName, 66, 1)          /* %1: the layer shown */ \
    X(kMenuBarName, 67, 1) \
    X(kToolBarName, 68, 1) \
    X(kContentBoxName, 69, 1) \
    X(kPrefixBoxName, 70, 1)          /* the card setting's boxes: %1 the track's check box text */ \
    X(kSuffixBoxName, 71, 1) \
    X(kEnterBoxName, 72, 1) \
    X(kSequenceBoxHint, 73, 1)        /* their accessible description */ \
    X(kLockPlace, 74, 1)              /* a key-lock position's accessible description */ \
    X(kNoCellText, 75, 1)             /* an empty cell of a list, read out */ \
    X(kManualTitle, 76, 1)            /* the user manual could not be shown: */ \
    X(kManualNotOpenedText, 77, 1)    /* ... nothing opened it; %1: where it is */ \
    X(kManualMissingText, 78, 1)      /* ... it is not there; %1: its name, %2: the folders searched */ \
    X(kManualWebPageOffer, 79, 1)     /* ... follows either: %1, the web page, offered to open */ \
    X(kFirstIconName, 90, 4)          /* the message box's icons read out: picture 173 + i is 90 + i */ \
    X(kUndoStep, 120, 1)              /* the Undo and Redo items naming their step: %1 */ \
    X(kRedoStep, 121, 1) \
    X(kKeySetStep, 122, 1)            /* the steps' names; %1: where (below) */ \
    X(kClearLayerStep, 123, 1) \
    X(kClearKeyStep, 124, 1) \
    X(kLayerKeyStep, 125, 1)          /* %1: the layer key's caption (L1 ..), %2: where */ \
    X(kNewStep, 126, 1) \
    X(kOpenStep, 127, 1)              /* %1: the file's name */ \
    X(kClearAllSettingStep, 128, 1) \
    X(kReadKeyboardStep, 129, 1) \
    X(kCardSettingStep, 130, 1) \
    X(kKeyPropertyStep, 131, 1) \
    X(kKeyOnLayerPlace, 132, 1)       /* where: %1 the key's number, %2 the layer's */ \
    X(kLockOnLayerPlace, 133, 1)      /* ... %1 the key-lock position's */ \
    X(kKeyPlaceInStep, 134, 1)        /* ... the whole key */ \
    X(kLockPlaceInStep, 135, 1) \
    X(kFirstTrackNameInStep, 136, 3)  /* ... a card track as its check box reads: track t is 136 + t */ \
    X(kFirstKeyName, kFirstKeyNameString, kKeyValueCount)               /* value v: 1000 + v */ \
    X(kFirstShiftedKeyName, kFirstShiftedKeyNameString, kKeyValueCount) /* value v with Shift: 2000 + v */ \
    X(kFirstSpokenKeyName, 3000, kLastOrdinaryValue + 1) /* board key v spelled out: 3000 + v */ \
    X(kFirstToolbarTooltip, 32788, 8) /* a toolbar button's tooltip: the string of its command's number */

// Pictures: the picture table in ui/platform/Pictures.cpp (res/art/README.md lists them).
#define KIT_RES_PICTURES(X) \
    X(kProgramIcon, 128, 1) \
    X(kFirstToolbarButton, 144, 8)    /* New .. Quit */ \
    X(kKeyHover, 152, 1) \
    X(kKeyNormal, 153, 1) \
    X(kCard, 157, 1) \
    X(kFirstDial, 158, kPerLayer)     /* the layer dial at layer 1 .. */ \
    X(kOnLine, 164, 1) \
    X(kOffLine, 165, 1) \
    X(kKeyPressed, 167, 1) \
    X(kLockHover, 168, 1) \
    X(kLockNormal, 169, 1) \
    X(kLockPressed, 170, 1) \
    X(kExclamation, 173, 1)           /* the message box's icons */ \
    X(kError, 174, 1) \
    X(kQuestion, 175, 1) \
    X(kWait, 176, 1) \
    X(kDecoration, 177, 1) \
    X(kBoardKeyNormal, 182, 1)        /* the key set board's key caps */ \
    X(kBoardKeyHover, 183, 1) \
    X(kBoardKeyPressed, 184, 1) \
    X(kBoardKeyDisabled, 185, 1)

// Menus: res/menus/<en|zh>/<number>[.<model>].txt.
#define KIT_RES_MENUS(X) \
    X(kMain, 128, 1) \
    X(kKey, 166, 1)                   /* a key button's context menu */ \
    X(kBoardRow, 171, 1)              /* a row of the key set board's sequence list */

// Commands: the items of those menus; the toolbar's eight buttons run kNew .. kQuit.
#define KIT_RES_COMMANDS(X) \
    X(kNew, 32788, 1, .menus = {menus::kMain}) \
    X(kOpen, 32789, 1, .menus = {menus::kMain}) \
    X(kSave, 32790, 1, .menus = {menus::kMain}) \
    X(kWriteKeyboard, 32791, 1, .menus = {menus::kMain}) \
    X(kReadKeyboard, 32792, 1, .menus = {menus::kMain}) \
    X(kCardSetting, 32793, 1, .menus = {menus::kMain}) \
    X(kUserManual, 32794, 1, .menus = {menus::kMain}) \
    X(kQuit, 32795, 1, .menus = {menus::kMain}) \
    X(kKeyProperty, 32796, 1, .menus = {menus::kMain}) \
    X(kClearAllSettings, 32797, 1, .menus = {menus::kMain}) \
    X(kAbout, 32800, 1, .menus = {menus::kMain}) \
    X(kChooseChinese, 32823, 1, .menus = {menus::kMain}) \
    X(kChooseEnglish, 32824, 1, .menus = {menus::kMain}) \
    X(kClearSelected, 32834, 1, .menus = {menus::kKey, menus::kBoardRow}) /* a key's layer; a board row */ \
    X(kClearAll, 32835, 1, .menus = {menus::kKey, menus::kBoardRow})      /* every layer of a key; every row */ \
    X(kFirstLayerKey, 32836, kPerLayer, .menus = {menus::kKey})            /* "Set As Layer Key": layer 1 .. */ \
    X(kUndo, 32860, 1, .menus = {menus::kMain, menus::kKey})               /* the history: Ctrl+Z */ \
    X(kRedo, 32861, 1, .menus = {menus::kMain, menus::kKey})               /* Ctrl+Y, Ctrl+Shift+Z */

// Dialogs: a template res/dialogs/<en|zh>/<kTemplate>[.<model>].txt and its controls.
#define KIT_RES_ABOUT_DIALOG(X) \
    X(kIcon, 1000, 1) \
    X(kVersionLine, 1001, 1) \
    X(kDateLine, 1002, 1)

#define KIT_RES_MAIN_DIALOG(X) \
    X(kContentBox, 1000, 1) \
    X(kLayerBox, 1001, 1) \
    X(kLayerGroup, 1002, 1)           /* the layer box's frame and label */ \
    X(kFirstKeyButton, 1003, kKeyRecordCount, .placement = Placement::Code) /* key record k: 1003 + k */ \
    X(kLinkPicture, 1087, 1) \
    X(kStatusText, 1088, 1) \
    X(kLayerDial, 1089, 1, .placement = Placement::Code) \
    X(kDecorationPicture, 1105, 1)

#define KIT_RES_KEY_SET_BOARD(X) \
    X(kConfirm, 1004, 1) \
    X(kCancel, 1005, 1) \
    X(kFirstKey, 1007, kLastOrdinaryValue + 1, .placement = Placement::Code) /* key value v: 1007 + v */ \
    X(kSequenceList, 1200, 1) \
    X(kSpecialList, 1201, 1) \
    X(kUserList, 1202, 1)

#define KIT_RES_CARD_SET_DIALOG(X) \
    X(kConfirm, 1003, 1) \
    X(kCancel, 1004, 1) \
    X(kFirstTrackBox, 1090, kCardTrackCount)     /* track t on: 1090 + t */ \
    X(kFirstEnterBox, 1093, kCardTrackCount)     /* Enter after track t: 1093 + t */ \
    X(kFirstSequenceBox, 1096, 2 * kCardTrackCount) /* prefix of track t: 1096 + t, its suffix: 1099 + t */ \
    X(kCardPicture, 1102, 1)

#define KIT_RES_KEY_PROPERTY_DIALOG(X) \
    X(kConfirm, 1003, 1) \
    X(kCancel, 1004, 1) \
    X(kRepeatBox, 1090, 1) \
    X(kSoundBox, 1091, 1) \
    X(kAllKeysChoice, 1300, 1) \
    X(kSpecifiedKeysChoice, 1301, 1)

#define KIT_RES_MESSAGE_BOX(X) \
    X(kIcon, 1102, 1) \
    X(kText, 1103, 1) \
    X(kBand, 1104, 1) \
    X(kProgressBar, 50000, 1, .placement = Placement::Code)

// clang-format on

namespace strings {
KIT_RES_STRINGS(KIT_RES_CONSTANT)
inline constexpr std::array kAll{KIT_RES_STRINGS(KIT_RES_ENTRY)};
} // namespace strings

namespace pictures {
KIT_RES_PICTURES(KIT_RES_CONSTANT)
inline constexpr std::array kAll{KIT_RES_PICTURES(KIT_RES_ENTRY)};
} // namespace pictures

namespace menus {
KIT_RES_MENUS(KIT_RES_CONSTANT)
inline constexpr std::array kAll{KIT_RES_MENUS(KIT_RES_ENTRY)};
} // namespace menus

namespace commands {
KIT_RES_COMMANDS(KIT_RES_CONSTANT)
inline constexpr std::array kAll{KIT_RES_COMMANDS(KIT_RES_ENTRY)};
} // namespace commands

namespace about_dialog {
inline constexpr int kTemplate = 100;
KIT_RES_ABOUT_DIALOG(KIT_RES_CONSTANT)
inline constexpr std::array kControls{KIT_RES_ABOUT_DIALOG(KIT_RES_ENTRY)};
} // namespace about_dialog

namespace main_dialog {
inline constexpr int kTemplate = 102;
KIT_RES_MAIN_DIALOG(KIT_RES_CONSTANT)
inline constexpr int kFirstLockButton = kFirstKeyButton + kFirstLockRecord; // lock position p: 1081 + p
inline constexpr std::array kControls{KIT_RES_MAIN_DIALOG(KIT_RES_ENTRY)};
} // namespace main_dialog

namespace key_set_board {
inline constexpr int kTemplate = 103;
KIT_RES_KEY_SET_BOARD(KIT_RES_CONSTANT)
inline constexpr std::array kControls{KIT_RES_KEY_SET_BOARD(KIT_RES_ENTRY)};
} // namespace key_set_board

namespace card_set_dialog {
inline constexpr int kTemplate = 104;
KIT_RES_CARD_SET_DIALOG(KIT_RES_CONSTANT)
inline constexpr std::array kControls{KIT_RES_CARD_SET_DIALOG(KIT_RES_ENTRY)};
} // namespace card_set_dialog

namespace key_property_dialog {
inline constexpr int kTemplate = 105;
KIT_RES_KEY_PROPERTY_DIALOG(KIT_RES_CONSTANT)
inline constexpr std::array kControls{KIT_RES_KEY_PROPERTY_DIALOG(KIT_RES_ENTRY)};
} // namespace key_property_dialog

namespace message_box {
inline constexpr int kTemplate = 172;
KIT_RES_MESSAGE_BOX(KIT_RES_CONSTANT)
inline constexpr std::array kControls{KIT_RES_MESSAGE_BOX(KIT_RES_ENTRY)};
} // namespace message_box

struct DialogEntry {
    const char* name;
    int templateNumber;
    std::span<const Entry> controls;
};

inline constexpr std::array kDialogs{
    DialogEntry{"about_dialog", about_dialog::kTemplate, about_dialog::kControls},
    DialogEntry{"main_dialog", main_dialog::kTemplate, main_dialog::kControls},
    DialogEntry{"key_set_board", key_set_board::kTemplate, key_set_board::kControls},
    DialogEntry{"card_set_dialog", card_set_dialog::kTemplate, card_set_dialog::kControls},
    DialogEntry{"key_property_dialog", key_property_dialog::kTemplate, key_property_dialog::kControls},
    DialogEntry{"message_box", message_box::kTemplate, message_box::kControls},
};

#undef KIT_RES_CONSTANT
#undef KIT_RES_ENTRY
#undef KIT_RES_STRINGS
#undef KIT_RES_PICTURES
#undef KIT_RES_MENUS
#undef KIT_RES_COMMANDS
#undef KIT_RES_ABOUT_DIALOG
#undef KIT_RES_MAIN_DIALOG
#undef KIT_RES_KEY_SET_BOARD
#undef KIT_RES_CARD_SET_DIALOG
#undef KIT_RES_KEY_PROPERTY_DIALOG
#undef KIT_RES_MESSAGE_BOX

} // namespace kit::res
