#pragma once
// The emulated keyboard's flash: the stored write image, kept in a state file that is replaced
// atomically, so that an interrupted commit leaves the previous image.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kit::emu {

// path is the state file itself: when the user names a link, the file at its end
// (ResolveOutputTarget), so that commits write through the link and the link stays.
class FlashStore {
public:
    FlashStore(std::string path, std::size_t imageBytes) : path_(std::move(path)), image_(imageBytes, 0) {}

    // Loads the state file. A missing file is a new keyboard: all zeros. False with the reason
    // when the file cannot be read, is not a regular file or holds an image of another size.
    bool Load(std::string& error);
    // Removes the temporary state files that a kitemu on this state file left when it ended in
    // the middle of a commit (its process is gone). Called at start, before anything is stored.
    void RemoveLeftoverTemporaries() const;
    // Replaces the state file with image; on failure the file and the stored image are as before.
    bool Commit(std::span<const std::uint8_t> image, std::string& error);

    const std::vector<std::uint8_t>& Image() const { return image_; }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    std::vector<std::uint8_t> image_;
};

} // namespace kit::emu
