#pragma once
// "Language.ini": four bytes holding the interface language (1033 English, 2052 Chinese) as a
// little-endian 32-bit integer, in a settings folder under the XDG data home that the four
// programs share.
#include <QString>

#include <optional>
#include <string_view>

namespace kit {

class LanguageSettings {
public:
    explicit LanguageSettings(std::string_view settingsFolder);

    QString FolderPath() const { return folder_; }
    QString FilePath() const;

    // The stored value: the first four bytes, missing high bytes 0 (an empty file gives 0);
    // nothing when the file does not exist, cannot be read or is not a regular file (a FIFO, a
    // device, a folder).
    std::optional<int> Read() const;

    enum class WriteResult { Written, FolderFailed, FileFailed };
    // Creates the folder if needed and replaces the file with the value's four bytes.
    WriteResult Write(int languageId) const;

private:
    QString folder_;
};

} // namespace kit
