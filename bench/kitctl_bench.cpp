// kitctl's keyboard commands as a user runs them (the whole process), against kitemu with its
// default pacing: a verified write and a read of the Tallow and the Quill as a ratio of the wire
// limit (packetCount reports x 1 ms), beside `devices` for the process's own start and finish;
// then writing 8 paced keyboards with --all against writing one. The transfers themselves are
// judged in device_bench; here the goal is the fleet's. Usage: kitctl_bench [runs, default 5].
// Exit 1 if the fleet goal is missed.
#include "support/Kitctl.h"
#include "support/Kitemu.h"
#include "support/TempFolder.h"

#include "file/ConfigText.h"
#include "model/ModelProfile.h"
#include "protocol/EmulatorFolder.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFleetGoal = 1.3; // 8 keyboards at once x one keyboard
constexpr int kFleetSize = 8;

// Every used record with a sequence on every layer: a full image's worth of configuration.
std::string WriteFullConfig(const kit::ModelProfile& profile, const std::string& path) {
    kit::KeyConfig config = kit::KeyConfig::StartUp(profile.recordCount, profile.layerCount);
    for (int key : profile.UsedRecords()) {
        for (int layer = 0; layer < profile.layerCount; ++layer) {
            const std::vector<kit::KeyValue> values{(key + layer) % (kit::kLastOrdinaryValue + 1), 42, 43};
            config.SetKeySequence(key, layer, values);
        }
    }
    std::ofstream(path, std::ios::binary) << kit::ConfigFileBytes(kit::FormatConfigText(config, profile, "full.dat"));
    return path;
}

// The median time of runs of kitctl with args, and whether every run exited 0.
std::pair<double, bool> Median(int runs, const std::vector<std::string>& args) {
    std::vector<double> times;
    bool ok = true;
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        ok = kit::test::RunKitctl(args).exitCode == 0 && ok;
        times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], ok};
}

bool MeasureTransfers(kit::Model model, int runs, const std::string& folder) {
    const auto& profile = kit::ProfileFor(model);
    const std::string name = kit::EmulatorModelName(model);
    const std::string input = WriteFullConfig(profile, folder + "/" + name + ".dat");
    kit::test::Kitemu keyboard(name, folder + "/" + name + ".bin", {}, /*pacing=*/true);
    const double wire = profile.packetCount * 0.001;
    const auto [write, writeOk] = Median(runs, {"--model", name, "write", input});
    const auto [readBack, readBackOk] = Median(runs, {"--model", name, "write", "--read-back", input});
    const auto [read, readOk] = Median(runs, {"--model", name, "read", folder + "/" + name + "-read.dat"});
    const auto [devices, devicesOk] = Median(runs, {"--model", name, "devices"});
    const bool ok = writeOk && readBackOk && readOk && devicesOk;
    std::printf("%-7s wire %.3f s | process: devices %.3f s | write (verified) %.3f s = %.3fx | write --read-back "
                "%.3f s = %.3fx | read %.3f s = %.3fx %s\n",
                std::string(profile.modelName).c_str(), wire, devices, write, write / wire, readBack, readBack / wire,
                read, read / wire, ok ? "" : "FAILED");
    return ok;
}

bool MeasureFleet(int runs, const std::string& folder) {
    const auto& profile = kit::ProfileFor(kit::Model::Tallow);
    const std::string input = WriteFullConfig(profile, folder + "/fleet.dat");
    const std::vector<std::string> kitctl{"--model", "tallow", "write", "--all", input};
    std::vector<std::unique_ptr<kit::test::Kitemu>> keyboards;
    keyboards.push_back(std::make_unique<kit::test::Kitemu>("tallow", folder + "/k0.bin", std::vector<std::string>{},
                                                            /*pacing=*/true));
    const auto [one, oneOk] = Median(runs, kitctl);
    for (int k = 1; k < kFleetSize; ++k) {
        keyboards.push_back(std::make_unique<kit::test::Kitemu>("tallow", folder + "/k" + std::to_string(k) + ".bin",
                                                                std::vector<std::string>{}, /*pacing=*/true));
    }
    const auto [eight, eightOk] = Median(runs, kitctl);
    const bool ok = oneOk && eightOk;
    // All keyboards are written at once, each on its own wire: the wire limit is one keyboard's.
    const double wire = profile.packetCount * 0.001;
    std::printf(
        "Tallow  write --all: 1 keyboard %.3f s = %.3fx wire | %d keyboards %.3f s = %.3fx wire = %.2fx one %s\n", one,
        one / wire, kFleetSize, eight, eight / wire, eight / one, ok ? "" : "FAILED");
    return ok && eight / one <= kFleetGoal;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const kit::test::PrivateRuntime runtime;
    bool ok = true;
    for (kit::Model model : {kit::Model::Tallow, kit::Model::Quill}) {
        ok = MeasureTransfers(model, runs, runtime.Path().string()) && ok;
    }
    ok = MeasureFleet(runs, runtime.Path().string()) && ok;
    std::printf("goal (%d keyboards <= %.1fx one, every command succeeded): %s\n", kFleetSize, kFleetGoal,
                ok ? "met" : "MISSED");
    return ok ? 0 : 1;
}
