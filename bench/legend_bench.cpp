// Legend sheets of a full Tallow configuration (every key with a sequence of one to eight values
// on every layer, some layer keys), all layers, drawn into PDF, SVG and PNG bytes; the "bytes"
// counter is the size of all the files together.
#include "FullConfig.h"
#include "print/LegendWriter.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace kit {
namespace {

void AllLayers(benchmark::State& state, const char* extension, StringSet strings) {
    const ModelProfile& profile = ProfileFor(Model::Tallow);
    const KeyConfig config = bench::FullConfig(profile);
    std::vector<int> layers;
    for (int layer = 0; layer < profile.layerCount; ++layer) {
        layers.push_back(layer);
    }
    const print::LegendRequest request{
        profile, config, strings, layers, 14.0, "full.dat", std::string("sheet.") + extension};
    qsizetype bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const print::LegendFile& file : print::DrawLegend(request)) {
            bytes += file.bytes.size();
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

BENCHMARK_CAPTURE(AllLayers, Pdf, "pdf", StringSet::English)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AllLayers, PdfChinese, "pdf", StringSet::Chinese)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AllLayers, Svg, "svg", StringSet::English)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AllLayers, Png, "png", StringSet::English)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kit

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
