#pragma once
// Reading and writing whole files in tests.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kit::test {

// The file's bytes; throws when it cannot be read, so that a missing output fails loudly.
std::string ReadBytes(const std::string& path);
// Replaces the file with bytes; throws when it cannot be written.
void WriteBytes(const std::string& path, std::string_view bytes);

// The image kitemu keeps in its state file; empty while it has stored nothing (no file yet).
std::vector<std::uint8_t> ReadStoredImage(const std::string& path);
void WriteStoredImage(const std::string& path, const std::vector<std::uint8_t>& image);

} // namespace kit::test
