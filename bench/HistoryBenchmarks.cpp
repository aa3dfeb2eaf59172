// Memory and time of the configuration's history when it is full: 200 steps of the three sizes
// a step comes in. "history_bytes" is what the steps hold by their own count; "heap_bytes" is
// what the C library's heap grew by while the history was filled (glibc's mallinfo2), the
// check on that count. A full copy of the configuration per step would be 200 x
// sizeof(KeyConfig), given as "copies_bytes".
#include "model/ConfigHistory.h"
#include "model/ModelProfile.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <functional>
#include <vector>

namespace kit {
namespace {

const ModelProfile& Tallow() {
    return ProfileFor(Model::Tallow);
}

std::size_t HeapInUse() {
    return mallinfo2().uordblks;
}

// The key set board confirmed on one key: a full sequence of 52 values.
void BoardConfirm(KeyConfig& config, int step) {
    std::vector<KeyValue> values(kMaxKeyValues);
    for (int j = 0; j < kMaxKeyValues; ++j) {
        values[static_cast<std::size_t>(j)] = (step + j) % (kLastOrdinaryValue + 1);
    }
    config.SetKeySequence(step % 78, step % 6, values);
}

// Open of a file as large as a configuration gets in practice: every used key with a sequence
// of 1 to 8 values on every layer (bench::FullConfig's shape), other values in every step. The
// reader changes the used values and the counts; the slots after a count keep what they held.
void OpenFullFile(KeyConfig& config, int step) {
    const ModelProfile& profile = Tallow();
    config.ResetKeys(profile.recordCount, profile.layerCount);
    for (int key : profile.UsedRecords()) {
        for (int layer = 0; layer < profile.layerCount; ++layer) {
            std::vector<KeyValue> values;
            for (int j = 0; j < 1 + (key + layer + step) % 8; ++j) {
                values.push_back((key * 7 + j * 13 + step) % (kLastOrdinaryValue + 1));
            }
            config.SetKeySequence(key, layer, values);
        }
    }
}

// The most a step can differ: every key and layer full, every value different from before.
void ReplaceEverything(KeyConfig& config, int step) {
    for (KeyRecord& key : config.keys) {
        key.layerKey = 0;
        for (LayerSequence& layer : key.layers) {
            layer.count = step % 2 == 0 ? kMaxKeyValues : kSequenceCapacity;
            for (KeyValue& value : layer.values) {
                value = (value + 1) % kKeyValueCount;
            }
        }
    }
}

void FillHistory(benchmark::State& state, const std::function<void(KeyConfig&, int)>& change) {
    constexpr int kSteps = static_cast<int>(ConfigHistory::kDefaultLimit);
    std::size_t historyBytes = 0;
    std::size_t heapBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        KeyConfig config = KeyConfig::StartUp(84, 6);
        const std::size_t heapBefore = HeapInUse();
        state.ResumeTiming();
        ConfigHistory history;
        for (int step = 0; step < kSteps; ++step) {
            history.Begin(config);
            change(config, step);
            history.Commit(config, StepLabel::Of(StepKind::KeySequence, step % 78, step % 6));
        }
        state.PauseTiming();
        historyBytes = history.HeapBytes();
        heapBytes = HeapInUse() - heapBefore;
        benchmark::DoNotOptimize(history);
        state.ResumeTiming();
    }
    state.counters["steps"] = kSteps;
    state.counters["history_bytes"] = static_cast<double>(historyBytes);
    state.counters["heap_bytes"] = static_cast<double>(heapBytes);
    state.counters["copies_bytes"] = static_cast<double>(kSteps * sizeof(KeyConfig));
    state.counters["per_step_us"] =
        benchmark::Counter(static_cast<double>(kSteps) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_History200BoardConfirms(benchmark::State& state) {
    FillHistory(state, BoardConfirm);
}
BENCHMARK(BM_History200BoardConfirms)->Unit(benchmark::kMillisecond);

void BM_History200FullOpens(benchmark::State& state) {
    FillHistory(state, OpenFullFile);
}
BENCHMARK(BM_History200FullOpens)->Unit(benchmark::kMillisecond);

void BM_History200WholeReplacements(benchmark::State& state) {
    FillHistory(state, ReplaceEverything);
}
BENCHMARK(BM_History200WholeReplacements)->Unit(benchmark::kMillisecond);

// One Undo and one Redo of a full Open.
void BM_UndoRedoFullOpen(benchmark::State& state) {
    KeyConfig config = KeyConfig::StartUp(84, 6);
    ConfigHistory history;
    history.Begin(config);
    OpenFullFile(config, 1);
    history.Commit(config, StepLabel::Of(StepKind::OpenConfig));
    for (auto _ : state) {
        benchmark::DoNotOptimize(history.Undo(config));
        benchmark::DoNotOptimize(history.Redo(config));
    }
}
BENCHMARK(BM_UndoRedoFullOpen)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kit
