#pragma once
// Everything in which the keyboard models differ. Each program is built with one profile;
// kitctl and the tests pick one at run time. The rows are made by the build from the list of
// models, res/models.txt, as is the Model enumeration (model/ModelList.h): behaviour that
// differs by model is a field here, never a comparison with a model.
#include "model/KeyValueCatalogue.h"
#include "model/ModelList.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace kit {

// A position in dialog units (of a dialog whose font is 9-point).
struct DialogPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const DialogPoint&, const DialogPoint&) = default;
};

inline constexpr int kKeyButtonUnits = 27;       // grid key: 27 x 27 dialog units
inline constexpr int kLockButtonWidthUnits = 19; // lock position: 19 x 11
inline constexpr int kLockButtonHeightUnits = 11;
inline constexpr int kDialWidthUnits = 53; // layer dial picture: 53 x 44
inline constexpr int kDialHeightUnits = 44;

// A grid key's row and column, counted from 1 as a user counts them (top row, left column first).
struct GridCell {
    int row = 0;
    int column = 0;
};

// A slot whose place is not given by its column and row.
struct GridException {
    int slot = 0;
    DialogPoint english;
    DialogPoint chinese;
};

// Slot s sits in column s / rowsPerColumn and row s % rowsPerColumn; slots below slotCount
// exist unless their row is rowsUsed or more or they are listed as missing.
struct GridGeometry {
    int slotCount = 0;
    int rowsPerColumn = 1;
    int rowsUsed = 0;
    std::span<const int> missingSlots{};
    std::span<const int> columnX{};
    std::span<const int> columnXChinese{}; // empty: the Chinese dialog uses the English columns
    std::span<const int> rowY{};
    std::span<const GridException> exceptions{};
};

struct LockGeometry {
    std::span<const DialogPoint> english{};
    std::span<const DialogPoint> chinese{}; // empty: as in the English dialog
    DialogPoint dialEnglish;
    DialogPoint dialChinese;
};

// A picture of res/art: its name (without ".png"; a string literal, so data() ends in a NUL)
// and its size in pixels at 1x.
struct ModelPicture {
    std::string_view name;
    int width = 0;
    int height = 0;
};

struct ModelProfile {
    Model model;
    std::string_view modelName;     // "Tallow"
    std::string_view programName;   // "TallowKit"
    std::string_view deviceLibrary; // the device library's name, for the about box and logs
    std::uint16_t usbVendor;        // the built-in USB IDs (device/UsbIds.h lets the environment override them)
    std::uint16_t usbProduct;
    int layerCount;
    int lockPositions;
    int recordCount; // records covered by resets, the file writer and the device image
    int packetCount; // layerCount * recordCount + 3 card packets + 1 voice packet
    std::string_view dialogCaption;
    std::string_view manualFileEnglish;
    std::string_view manualFileChinese;
    std::string_view settingsFolder; // folder name under the data home, shared by all models
    std::string_view dataFolder;     // folder name in which the file dialogs open
    std::string_view fileVersion;
    std::string_view aboutVersion;
    std::string_view aboutDateEnglish;
    std::string_view aboutDateChinese;
    std::string_view aboutProduct; // the about box's product name: "USB" + program name ("USBQuillUSB")
    GridGeometry grid;
    LockGeometry locks;
    std::span<const ModelPicture> dialPictures{}; // the layer dial at layer 1, 2, ...
    ModelPicture linkOnline;
    ModelPicture linkOffline;
    ModelPicture programIcon;
    // The dialog and menu templates' variant: <number>.<variant>.txt stands in for <number>.txt.
    std::string_view templateVariant;

    bool HasGridSlot(int slot) const;
    // Grid slots that exist plus the key-lock records 78 .. 78 + lockPositions - 1.
    bool IsUsedRecord(int keyIndex) const;
    std::vector<int> GridSlots() const;
    std::vector<int> UsedRecords() const;
    int UsedRecordCount() const;

    // Top-left corners in dialog units, English or Chinese dialog.
    DialogPoint GridPosition(int slot, StringSet dialog) const;
    DialogPoint LockPosition(int position, StringSet dialog) const;
    DialogPoint DialPosition(StringSet dialog) const;
    // Where a grid slot sits in the key grid; {0, 0} for a slot the model does not have.
    GridCell GridCellOf(int slot) const;
};

const ModelProfile& ProfileFor(Model model);
// A model's name as the profile gives it, in any case.
std::optional<Model> ModelFromName(std::string_view name);

} // namespace kit
