/*
 * Names the fixed numbers by which the main dialog's resources are addressed, some of them bases
 * to which a layer or key number is added.
 */
#pragma once
// Control, command, string and picture numbers of the main dialog.
namespace kit::main_ids {

inline constexpr int kDialogTemplate = 102;
inline constexpr int kMainMenu = 128;
inline constexpr int kKeyContextMenu = 166;

// Controls.
inline constexpr int kContentBox = 1000;
inline constexpr int kLayerBox = 1001;
inline constexpr int kLinkPicture = 1087;
inline constexpr int kStatusText = 1088;
inline constexpr int kLayerDial = 1089;
inline constexpr int kDecorationPicture = 1105;

// Commands.
inline constexpr int kNew = 32788;
inline constexpr int kOpen = 32789;
inline constexpr int kSave = 32790;
inline constexpr int kWriteKeyboard = 32791;
inline constexpr int kReadKeyboard = 32792;
inline constexpr int kCardSetting = 32793;
inline constexpr int kUserManual = 32794;
inline constexpr int kQuit = 32795;
inline constexpr int kKeyProperty = 32796;
inline constexpr int kClearAllSettings = 32797;
inline constexpr int kAbout = 32800;
inline constexpr int kChooseChinese = 32823;
inline constexpr int kChooseEnglish = 32824;
inline constexpr int kClearLayer = 32834;
// Also the base of the layer key commands, so n there must start at 1: 32835 + 1 is 32836, while n
// = 0 would give this command.
inline constexpr int kClearAll = 32835;
inline constexpr int kFirstLayerKeyCommand = 32836; // "Layer n" is 32835 + n

// Strings.
inline constexpr int kFirstLayerName = 9;   // "Layer 1" .. "Layer 6"
inline constexpr int kOnLineText = 15;      // "USB On-Line"
inline constexpr int kOffLineText = 16;     // "USB Off-Line"
// n starts at 1, so the captions are strings 21 to 26.
inline constexpr int kLayerKeyCaption = 20; // 20 + n: "L1".."L6"

// Pictures.
inline constexpr int kFirstDialPicture = 158; // 158 + layer
// Follows directly on the dial pictures: layers 0 to 5 take 158 to 163, and a layer of 6 would
// give this number.
inline constexpr int kOnLinePicture = 164;
inline constexpr int kOffLinePicture = 165;
inline constexpr int kDecoration = 177;

} // namespace kit::main_ids
