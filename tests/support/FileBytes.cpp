/*
 * Copies whole files to and from memory in binary mode, so line ends pass unchanged. The image
 * writer shares the throwing writer, while the image reader treats an unreadable file as empty.
 */
#include "FileBytes.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace kit::test {

std::string ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("test cannot read " + path);
    }
    std::ostringstream bytes;
    // Inserting an empty file's buffer sets failbit on bytes, but str() still returns an empty
    // string.
    bytes << file.rdbuf();
    return bytes.str();
}

void WriteBytes(const std::string& path, std::string_view bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        throw std::runtime_error("test cannot write " + path);
    }
}

std::vector<std::uint8_t> ReadStoredImage(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // If the open failed, the first iterator equals the end one.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteStoredImage(const std::string& path, const std::vector<std::uint8_t>& image) {
    WriteBytes(path, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
}

} // namespace kit::test
