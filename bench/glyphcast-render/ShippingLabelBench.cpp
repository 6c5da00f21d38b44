// The 4 x 6 in shipping label of bench/labels/shipping-label-4x6.xml (texts, shapes, a Code 128 and an
// EAN-13 at 300 dpi) in a long document: the marginal time of one more label through the whole program
// (documents of N and 2N labels, the difference over N, the median of several runs), and in-process, the time of a
// label split between building its objects, drawing its page and writing its job.

#include "InProcessRender.h"
#include "SpawnProgram.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
constexpr int kLabels = 500;  // N; the second document holds 2N

std::string replaceAll(std::string text, const std::string& what, const std::string& with) {
    for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += with.size())
        text.replace(at, what.size(), with);
    return text;
}

// The design's document with its one label repeated `labels` times, numbered.
std::string Document(int labels) {
    std::ifstream in(PRINTER_SOURCE_DIR "/bench/labels/shipping-label-4x6.xml");
    std::stringstream text;
    text << in.rdbuf();
    const std::string design = text.str();
    const std::size_t from = design.find("<label>"), to = design.find("</label>") + std::strlen("</label>");
    if (from == std::string::npos || to < from) return {};
    const std::string label = design.substr(from, to - from);
    std::string doc = design.substr(0, from);
    for (int i = 0; i < labels; ++i) {
        char serial[16], item[16];
        std::snprintf(serial, sizeof serial, "%010d", 1000000 + i);
        std::snprintf(item, sizeof item, "%07d", i);
        doc += replaceAll(replaceAll(label, "@SERIAL@", serial), "@ITEM@", item) + "\n";
    }
    return doc + design.substr(to);
}

struct Scratch {
    fs::path dir;
    Scratch() {
        dir = fs::temp_directory_path() / ("shipping-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir / "root");
        std::ofstream(dir / "n.xml") << Document(kLabels);
        std::ofstream(dir / "2n.xml") << Document(2 * kLabels);
        ::setenv("PRINTER_ROOT", (dir / "root").c_str(), 1);
    }
    ~Scratch() { fs::remove_all(dir); }
};

Scratch& scratch() {
    static Scratch s;
    return s;
}

// Seconds the whole program takes on one document, its job folder emptied first; negative on failure.
double RunProgram(const fs::path& doc) {
    const fs::path out = scratch().dir / "out";
    fs::remove_all(out);
    // SHIPPING_BENCH_PROGRAM times another build's program the same way.
    const char* other = std::getenv("SHIPPING_BENCH_PROGRAM");
    std::string program = other != nullptr && *other != 0 ? other : PRINTER_BINARY_DIR "/bin/glyphcast";
    std::string path = doc.string();
    std::string outEnv = "GLYPHCAST_OUT=" + out.string();
    std::vector<char*> envp = GlyphcastEnvironment(outEnv);
    char* argv[] = {program.data(), path.data(), nullptr};
    const auto t0 = std::chrono::steady_clock::now();
    if (!SpawnAndWait(argv, envp.data())) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Runs of N and 2N labels taken in turns; medians, as the machine is shared.
void ShippingLabelMarginalWholeProcess(benchmark::State& state) {
    std::vector<double> n, twoN, marginal;
    for (auto _ : state) {
        const double a = RunProgram(scratch().dir / "n.xml");
        const double b = RunProgram(scratch().dir / "2n.xml");
        if (a < 0 || b < 0) {
            state.SkipWithError("glyphcast failed");
            break;
        }
        n.push_back(a), twoN.push_back(b), marginal.push_back((b - a) / kLabels);
        state.SetIterationTime(a + b);
    }
    state.counters["N_ms"] = Median(n) * 1e3;
    state.counters["2N_ms"] = Median(twoN) * 1e3;
    state.counters["marginal_ms/label"] = Median(marginal) * 1e3;
}
BENCHMARK(ShippingLabelMarginalWholeProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

void ShippingLabelInProcess(benchmark::State& state) {
    InProcessRender render(scratch().dir / "n.xml", scratch().dir / "in-process-out");
    double parse = 0, rendering = 0;
    render.runEach(state, parse, rendering);
    const double labels = static_cast<double>(state.iterations()) * kLabels;
    const auto& times = render.times();
    state.counters["ms/label"] = rendering / labels * 1e3;
    state.counters["parse_ms/label"] = parse / labels * 1e3;
    state.counters["objects_ms/label"] = (rendering - times.drawing - times.writing) / labels * 1e3;
    state.counters["draw_ms/label"] = times.drawing / labels * 1e3;
    state.counters["write_ms/label"] = times.writing / labels * 1e3;
}
BENCHMARK(ShippingLabelInProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
