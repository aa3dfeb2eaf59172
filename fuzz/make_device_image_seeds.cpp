// Writes one full-size seed per model for the device image fuzzer: the image a keyboard gives
// back after a write of a configuration that uses every kind of packet (key sequences on the
// first and last layers, a layer key, card tracks, voice). A smaller seed never grows to a whole
// image within a fuzzing run. Usage: make_device_image_seeds FOLDER
#include "file/DeviceImage.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    using namespace kit;
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_device_image_seeds FOLDER\n");
        return 2;
    }
    for (Model model : kAllModels) {
        const ModelProfile& profile = ProfileFor(model);
        KeyConfig config = KeyConfig::StartUp(profile.recordCount, profile.layerCount);
        const auto used = profile.UsedRecords();
        const std::vector<KeyValue> values{4, 5, 6, 40, 103};
        for (std::size_t i = 0; i < used.size(); i += 3) {
            config.SetKeySequence(used[i], static_cast<int>(i) % profile.layerCount, values);
        }
        config.SetKeySequence(used.back(), profile.layerCount - 1, std::span(values).first(2));
        config.SetLayerKey(used[used.size() / 2], 3, profile.layerCount);
        const std::vector<KeyValue> suffix{7, 8};
        config.SetCardSequence(1, 1, suffix);
        config.SetVoice({1, 0, 1});
        const DeviceImage image = ReadImageFromWriteImage(PackDeviceImage(config, profile));
        std::string name(profile.modelName);
        for (char& c : name) {
            c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        }
        const std::string path = std::string(argv[1]) + "/" + name + "_full.bin";
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
