// How the whole program's time and peak memory grow with the size of its document: one label with
// one long text (a freeform and an autosize text that cannot fit its box), and many small labels of
// which the last one does not parse, so that the document is parsed whole and refused. Documents of
// 1, 10 and 100 MB; peak memory is the program's largest resident set. And with the size of a graphic:
// a PNG of 3000, 6000 and 12000 pixels a side (half black, half white) printed in a 2 x 1 in box.
//
// A child's largest resident set counts what its parent held when it was spawned, so the program is
// started by a small copy of this benchmark ("--peak-of FILE PROGRAM ARGS..."), which forks it, waits
// and writes the program's peak in KiB into FILE.

#include "SpawnProgram.h"
#include "platform/printing/tests/HalfBlackPng.h"

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
constexpr std::size_t kMiB = 1024 * 1024;

struct Scratch {
    fs::path dir = fs::temp_directory_path() / ("glyphcast-scaling-" + std::to_string(::getpid()));
    Scratch() { fs::create_directories(dir / "root"); }
    ~Scratch() { fs::remove_all(dir); }
};

const fs::path& ScratchDir() {
    static Scratch scratch;
    return scratch.dir;
}

std::string LongTextDocument(std::size_t bytes) {
    std::string words;
    words.reserve(bytes / 2 + 16);
    for (int i = 0; words.size() < bytes / 2; ++i) words += "word" + std::to_string(i % 1000) + " ";
    return "<d><defaults><document units=\"dots\"/><default-label font-name=\"DejaVu Sans\"/></defaults><labels>"
           "<label><text position-x=\"20\" position-y=\"20\" align=\"left\"><text-sizing><freeform height=\"40\"/>"
           "</text-sizing><datasource><static-text value=\"" +
           words +
           "\"/></datasource></text>"
           "<text position-x=\"700\" position-y=\"20\"><text-sizing><autosize width=\"400\" height=\"100\"/>"
           "</text-sizing><datasource><static-text value=\"" +
           words +
           "\"/></datasource></text></label>"
           "</labels></d>\n";
}

// Wire markers of about 300 bytes each; the last label lacks a text's position and fails the parse.
std::string ManyLabelsDocument(std::size_t bytes) {
    std::string doc =
        "<d><defaults><document units=\"mm\"/><default-label font-name=\"DejaVu Sans\"/></defaults>"
        "<labels>\n";
    doc.reserve(bytes + 512);
    for (int i = 0; doc.size() < bytes; ++i)
        doc +=
            "<label><text position-x=\"1\" position-y=\"1\" align=\"left\"><text-sizing><manual width=\"23.4\" "
            "height=\"5\" font-size=\"10\"/></text-sizing><datasource><static-text value=\"W-" +
            std::to_string(100000 + i) +
            " L1\"/></datasource></text><line start-x=\"0\" start-y=\"19.5\" "
            "end-x=\"25.4\" end-y=\"19.5\" line-thickness=\"2\"/></label>\n";
    return doc + "<label><text position-y=\"1\"/></label></labels></d>\n";
}

// Runs glyphcast on the document once an iteration; the program's largest peak, in KiB, or -1 when it
// ended otherwise than expected.
long PeakOfRuns(benchmark::State& state, const fs::path& doc, int expectedExit) {
    const fs::path out = ScratchDir() / "out";
    std::string program = PRINTER_BINARY_DIR "/bin/glyphcast";
    std::string docPath = doc.string();
    std::string outEnv = "GLYPHCAST_OUT=" + out.string();
    std::string rootEnv = "PRINTER_ROOT=" + (ScratchDir() / "root").string();
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "GLYPHCAST_", 10) != 0 && std::strncmp(*e, "PRINTER_ROOT=", 13) != 0) envp.push_back(*e);
    envp.push_back(outEnv.data());
    envp.push_back(rootEnv.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe", flag = "--peak-of", peakFile = (ScratchDir() / "peak").string();
    char* argv[] = {self.data(), flag.data(), peakFile.data(), program.data(), docPath.data(), nullptr};
    long peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(out);
        state.ResumeTiming();
        if (!SpawnAndWait(argv, envp.data(), expectedExit)) {
            state.SkipWithError("glyphcast ended otherwise than expected");
            return -1;
        }
        long kib = 0;
        std::ifstream(peakFile) >> kib;
        peak = std::max(peak, kib);
    }
    state.counters["peak_MB"] = static_cast<double>(peak) * 1024 / 1e6;
    return peak;
}

void RunProgram(benchmark::State& state, const std::string& name, std::string (*make)(std::size_t), int expectedExit) {
    const std::size_t bytes = static_cast<std::size_t>(state.range(0)) * kMiB;
    const fs::path doc = ScratchDir() / (name + "-" + std::to_string(state.range(0)) + ".xml");
    if (!fs::exists(doc)) std::ofstream(doc, std::ios::binary) << make(bytes);
    const long peak = PeakOfRuns(state, doc, expectedExit);
    if (peak < 0) return;
    const double size = static_cast<double>(fs::file_size(doc));
    state.counters["doc_MB"] = size / 1e6;
    state.counters["peak/doc"] = static_cast<double>(peak) * 1024 / size;
}

void LongTextPrinted(benchmark::State& state) {
    RunProgram(state, "long-text", LongTextDocument, 0);
}
BENCHMARK(LongTextPrinted)->Arg(1)->Arg(10)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void ManyLabelsRefused(benchmark::State& state) {
    RunProgram(state, "many-labels", ManyLabelsDocument, 1);
}
BENCHMARK(ManyLabelsRefused)->Arg(1)->Arg(10)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A graphic of N x N pixels in a 2 x 1 in box: 600 x 300 dots at 300 dpi.
void LargeGraphicPrinted(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const fs::path folder = ScratchDir() / "root" / "hard disk" / "graphics";
    const std::string name = "half-black-" + std::to_string(side) + ".png";
    fs::create_directories(folder);
    if (!fs::exists(folder / name) && !printing::testing::writeHalfBlackPng(folder / name, side, side)) {
        state.SkipWithError("the graphic could not be written");
        return;
    }
    const fs::path doc = ScratchDir() / ("graphic-" + std::to_string(side) + ".xml");
    std::ofstream(doc, std::ios::binary)
        << "<d><defaults><document units=\"inches\"/></defaults><labels><label><graphic position-x=\"0.5\" "
           "position-y=\"0.5\" width=\"2\" height=\"1\" file-name=\""
        << name << "\"/></label></labels></d>\n";
    if (PeakOfRuns(state, doc, 0) < 0) return;
    state.counters["file_kB"] = static_cast<double>(fs::file_size(folder / name)) / 1e3;
}
BENCHMARK(LargeGraphicPrinted)
    ->Arg(3000)
    ->Arg(6000)
    ->Arg(12000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The program's peak, measured from a process that held next to nothing when it started it.
int PeakOf(char** argv) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execve(argv[1], argv + 1, environ);
        ::_exit(127);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) < 0) return 127;
    struct rusage usage {};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    std::ofstream(argv[0]) << usage.ru_maxrss;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 3 && std::strcmp(argv[1], "--peak-of") == 0) return PeakOf(argv + 2);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
