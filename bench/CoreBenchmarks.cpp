// Speed of the configuration text and the device image: writing, reading a full file, reading
// large texts of random records and junk and a long line of issues (to show reading and
// locating stay linear), packing and unpacking.
#include "FullConfig.h"
#include "file/ConfigText.h"
#include "file/DeviceImage.h"

#include <benchmark/benchmark.h>

#include <map>
#include <random>

namespace kit {
namespace {

LocalTime FixedTime() {
    return {2024, 5, 6, 7, 8, 9};
}

const ModelProfile& Tallow() {
    return ProfileFor(Model::Tallow);
}

void BM_FormatTallow(benchmark::State& state) {
    const KeyConfig config = bench::FullConfig(Tallow());
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = FormatConfigText(config, Tallow(), "USER.dat", FixedTime);
        bytes += text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_FormatTallow);

void BM_ParseTallowFile(benchmark::State& state) {
    const std::string text = FormatConfigText(bench::FullConfig(Tallow()), Tallow(), "USER.dat", FixedTime);
    KeyConfig config = KeyConfig::StartUp(84, 6);
    for (auto _ : state) {
        ParseConfigText(text, Tallow(), config);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["file_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ParseTallowFile);

// Random key, card and voice records with values in and out of range, headings, junk words,
// stray '>' and the odd marker text; fixed seed, so every run reads the same text.
std::string RandomText(std::size_t size) {
    // The engine's sequence is fixed by the C++ standard but the distribution's is not, so another
    // standard library may make another text from the same seed.
    std::mt19937 random(20240506u);
    const auto pick = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    const char* junk[] = {"* @content\t\tKey Set\r\n",
                          "lorem ipsum dolor\r\n",
                          "***************\r\n",
                          "> stray\r\n",
                          "END OF KEY FILE\r\n",
                          "<ID Layer Value Value ... >\r\n",
                          "<>\r\n"};
    std::string text;
    // The loop can pass size by less than one record. The longest, a key record with 60
    // three-digit values, takes 249 bytes, so with 512 spare bytes the text never has to be
    // reallocated.
    text.reserve(size + 512);
    while (text.size() < size) {
        // Kinds 0 to 5 give a key record, 6 and 7 a short record of twenty values, 8 and 9 a junk
        // line: about 60, 20 and 20 percent of the lines.
        const int kind = pick(0, 9);
        if (kind < 6) {
            // The benchmarks parse into 84 records and 6 layers, so numbers up to 90 and layers up
            // to 7 put some records out of range.
            text += '<' + std::to_string(pick(0, 90)) + ' ' + std::to_string(pick(0, 7)) + ' ';
            for (int n = pick(0, 60); n > 0; --n) {
                text += std::to_string(pick(0, 120)) + ' ';
            }
            text += ">\r\n";
        } else if (kind < 8) {
            text += '<' + std::to_string(pick(0, 3)) + " 1 1";
            for (int n = 0; n < 20; ++n) {
                text += ' ' + std::to_string(pick(0, 3) == 0 ? pick(1, 114) : 0);
            }
            text += " >\r\n";
        } else {
            // The range must follow the junk array: seven entries, indexes 0 to 6.
            text += junk[pick(0, 6)];
        }
    }
    return text;
}

// Makes each size once and keeps it for the whole process, so the benchmarks share the 10 MB text
// and generating it stays out of the timed loops. References into a std::map stay valid when other
// sizes are added. A megabyte here is 1,000,000 bytes.
const std::string& RandomTextOf(std::size_t megabytes) {
    static std::map<std::size_t, std::string> texts;
    std::string& text = texts[megabytes];
    if (text.empty()) {
        text = RandomText(megabytes * 1000 * 1000);
    }
    return text;
}

void BM_ParseRandomText(benchmark::State& state) {
    const std::string& text = RandomTextOf(static_cast<std::size_t>(state.range(0)));
    KeyConfig config = KeyConfig::StartUp(84, 6);
    for (auto _ : state) {
        ParseConfigText(text, Tallow(), config);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
// With ten times the text, linear parsing takes about ten times as long and keeps about the same
// bytes per second. The three fixed passes replace the library's own search for an iteration
// count.
BENCHMARK(BM_ParseRandomText)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ParseRandomTextWithIssues(benchmark::State& state) {
    const std::string& text = RandomTextOf(static_cast<std::size_t>(state.range(0)));
    KeyConfig config = KeyConfig::StartUp(84, 6);
    for (auto _ : state) {
        // A new list for each pass, so issues don't pile up across passes and the list's growth
        // and release are part of the time.
        std::vector<ParseIssue> issues;
        ParseConfigText(text, Tallow(), config, {}, &issues);
        benchmark::DoNotOptimize(issues.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseRandomTextWithIssues)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);

// A line of nothing but '>' without a line end: every byte is a record to report, all on the
// one line. Locating them must cost the same per byte at every length (bytes per second flat
// from 0.4 to 6.4 MB), however long the line.
void BM_LocateIssuesOnOneLongLine(benchmark::State& state) {
    const std::string text(static_cast<std::size_t>(state.range(0)) * 100 * 1000, '>');
    KeyConfig config = KeyConfig::StartUp(84, 6);
    for (auto _ : state) {
        long long columns = 0;
        ParseConfigText(text, Tallow(), config, {}, [&](const ParseIssue& issue) { columns += issue.column; });
        benchmark::DoNotOptimize(columns);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LocateIssuesOnOneLongLine)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PackTallow(benchmark::State& state) {
    const KeyConfig config = bench::FullConfig(Tallow());
    for (auto _ : state) {
        DeviceImage image = PackDeviceImage(config, Tallow());
        benchmark::DoNotOptimize(image.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * DeviceImageBytes(Tallow())));
}
BENCHMARK(BM_PackTallow);

void BM_UnpackTallow(benchmark::State& state) {
    // Unpacking takes the image in the form a read gives, so the packed image is converted first,
    // outside the timed loop.
    const DeviceImage read = ReadImageFromWriteImage(PackDeviceImage(bench::FullConfig(Tallow()), Tallow()));
    KeyConfig config = KeyConfig::StartUp(84, 6);
    for (auto _ : state) {
        UnpackDeviceImage(read, Tallow(), config);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * read.size()));
}
BENCHMARK(BM_UnpackTallow);

} // namespace
} // namespace kit
