// Label rendering throughput: the whole program on a 100-label document, the same document rendered
// in-process with the time split between drawing the pages and writing the job files, and the job
// PNG writer at several zlib levels beside cairo's own PNG writer.

#include "InProcessRender.h"
#include "SpawnProgram.h"
#include "glyphcast/document/ZdmObjectParser.h"
#include "glyphcast/renderer/ZdmWin32Renderer.h"
#include "platform/printing/MonochromePng.h"
#include "platform/printing/YPrintInterface.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

extern char** environ;

namespace {

namespace fs = std::filesystem;
// The labels/s and per-label counters divide by this, so it must match the number of labels that
// Document() emits.
constexpr int kLabels = 100;

// A 4 x 2 inch shipping-style label: shapes, lines, three text sizings and two barcodes.
std::string Label(int n) {
    // Six digits from 100000 up, e.g. n = 7 gives "100007"; the EAN field uses substr(1), "00007",
    // after "4012345", giving the 12-digit value "401234500007".
    const std::string id = std::to_string(100000 + n);
    return R"(<label>
  <rectangle position-x="0.05" position-y="0.05" width="3.9" height="1.9" line-thickness="20"/>
  <line start-x="0.1" start-y="0.7" end-x="3.9" end-y="0.7" line-thickness="10"/>
  <line start-x="2.6" start-y="0.7" end-x="2.6" end-y="1.9" line-thickness="10"/>
  <circle position-x="3.3" position-y="0.15" width="0.45" height="0.45" line-thickness="15"/>
  <arrow type="up-arrow" position-x="2.8" position-y="0.15" width="0.4" height="0.4" fill="solid"/>
  <text position-x="0.15" position-y="0.12" align="left" bold="true" show-bounding-box="false">
    <text-sizing><autosize width="2.5" height="0.45"/></text-sizing>
    <datasource><static-text value="PARCEL )" +
           id + R"("/></datasource></text>
  <text position-x="2.7" position-y="0.8" show-bounding-box="false">
    <text-sizing><manual width="1.1" height="0.5" font-size="10"/></text-sizing>
    <datasource><static-text value="Dock 4 / Bay 12"/></datasource></text>
  <text position-x="2.7" position-y="1.4" show-bounding-box="false">
    <text-sizing><freeform height="0.3"/></text-sizing>
    <datasource><static-text value="Keep dry"/></datasource></text>
  <barcode position-x="0.15" position-y="0.8" height="0.6" type="code 128 auto" human-readable="true" density="20">
    <datasource><static-text value="SHIP)" +
           id + R"("/></datasource></barcode>
  <barcode position-x="0.15" position-y="1.5" height="0.3" type="ean 13" density="10">
    <datasource><static-text value="4012345)" +
           id.substr(1) + R"("/></datasource></barcode>
</label>
)";
}

std::string Document() {
    std::string doc =
        "<label-document><defaults><document units=\"inches\"/>"
        "<default-label font-name=\"DejaVu Sans\"/></defaults><labels>\n";
    for (int i = 0; i < kLabels; ++i) doc += Label(i);
    return doc + "</labels></label-document>\n";
}

// Per-process scratch area named by pid, so parallel runs don't share files; it holds the input
// document, the printer root exported as PRINTER_ROOT, and each benchmark's output, and is deleted
// when the static is destroyed at exit.
struct Scratch {
    fs::path dir;
    Scratch() {
        dir = fs::temp_directory_path() / ("glyphcast-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir / "root");
        // Writes the whole 100-label document once, so every benchmark reads the same file; the
        // temporary ofstream is closed before the next line runs.
        std::ofstream(dir / "labels.xml") << Document();
        ::setenv("PRINTER_ROOT", (dir / "root").c_str(), 1);
    }
    ~Scratch() { fs::remove_all(dir); }
};

// Function-local static: the scratch directory and labels.xml are created on first call, before
// any benchmark uses them, and exist only once per process.
Scratch& scratch() {
    static Scratch s;
    return s;
}

void ProcessPer100Labels(benchmark::State& state) {
    const fs::path out = scratch().dir / "process-out";
    std::string program = PRINTER_BINARY_DIR "/bin/glyphcast";
    std::string doc = (scratch().dir / "labels.xml").string();
    std::string outEnv = "GLYPHCAST_OUT=" + out.string();
    std::vector<char*> envp = GlyphcastEnvironment(outEnv);
    char* argv[] = {program.data(), doc.data(), nullptr};
    for (auto _ : state) {
        // Deleting the previous run's output is left out of the measured time, so each timed
        // iteration covers only one full glyphcast run.
        state.PauseTiming();
        fs::remove_all(out);
        state.ResumeTiming();
        // On the first failed run, the benchmark is marked as errored and the loop stops rather
        // than timing further failures.
        if (!SpawnAndWait(argv, envp.data())) {
            state.SkipWithError("glyphcast failed");
            break;
        }
    }
    // An iteration-invariant rate is kLabels times iterations over elapsed time, e.g. 20
    // iterations in 4 s gives 100 * 20 / 4 = 500 labels/s.
    state.counters["labels/s"] = benchmark::Counter(kLabels, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(ProcessPer100Labels)->Unit(benchmark::kMillisecond)->UseRealTime();

void RenderInProcess(benchmark::State& state) {
    InProcessRender render(scratch().dir / "labels.xml", scratch().dir / "in-process-out");
    double parse = 0, rendering = 0;
    render.runEach(state, parse, rendering);
    // Total labels across all iterations; the per-label times below are seconds divided by this
    // and scaled to ms, e.g. 0.5 s of drawing over 2 iterations gives 0.5 / 200 * 1e3 = 2.5 ms.
    const double labels = static_cast<double>(state.iterations()) * kLabels;
    state.counters["labels/s"] = benchmark::Counter(kLabels, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["parse_ms/label"] = parse / labels * 1e3;
    state.counters["draw_ms/label"] = render.times().drawing / labels * 1e3;
    state.counters["write_ms/label"] = render.times().writing / labels * 1e3;
}
BENCHMARK(RenderInProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

// One printed page as the job writer sees it: the A1 surface of a rendered label.
struct Page {
    cairo_surface_t* surface = nullptr;
    // Renders Label(1) once through the real printer interface, reads back the first job PNG it
    // wrote, and turns it into an A1 bitmap that both PNG writers then encode.
    Page() {
        printing::PrinterSettings settings;
        settings.outputDir = scratch().dir / "page-out";
        printing::YPrintInterface printer(settings);
        printing::YInterface drawing(nullptr, &printer, nullptr);
        auto parser = std::make_unique<glyphcast::ZdmObjectParser>();
        parser->Parse("<d><defaults><default-label font-name=\"DejaVu Sans\"/></defaults><labels>" + Label(1) +
                      "</labels></d>");
        glyphcast::ZdmWin32Renderer renderer(parser);
        renderer.SetDrawingInterface(&drawing);
        renderer.Execute();
        cairo_surface_t* png = cairo_image_surface_create_from_png(printer.lastJobFiles().at(0).c_str());
        const int w = cairo_image_surface_get_width(png), h = cairo_image_surface_get_height(png);
        surface = cairo_image_surface_create(CAIRO_FORMAT_A1, w, h);
        // Ink is where the job is black.
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
        // Flushing before touching the pixel buffers directly, and marking the mask dirty after
        // writing it, keeps cairo's view of the data in step with the raw bytes.
        cairo_surface_flush(png);
        cairo_surface_flush(mask);
        for (int y = 0; y < h; ++y) {
            auto* src = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(png) +
                                                               y * cairo_image_surface_get_stride(png));
            unsigned char* dst = cairo_image_surface_get_data(mask) + y * cairo_image_surface_get_stride(mask);
            // The low byte of each 32-bit pixel is the blue channel; below 128 counts as ink, e.g.
            // 0xFF202020 has low byte 32, so its mask value is 255.
            for (int x = 0; x < w; ++x) dst[x] = (src[x] & 0xFF) < 128 ? 255 : 0;
        }
        cairo_surface_mark_dirty(mask);
        // Painting black through the mask sets bits in the A1 surface only where the mask is
        // opaque; the rest stays zero.
        cairo_mask_surface(cr, mask, 0, 0);
        cairo_destroy(cr);
        cairo_surface_destroy(mask);
        cairo_surface_destroy(png);
        cairo_surface_flush(surface);
        // Only the in-memory surface is kept; the job files written while rendering are removed.
        fs::remove_all(settings.outputDir);
    }
    ~Page() { cairo_surface_destroy(surface); }
};

// Built on first call and shared by both PNG benchmarks, so they encode the same page.
Page& page() {
    static Page p;
    return p;
}

void JobPngAtLevel(benchmark::State& state) {
    // The argument is the zlib level from the Arg list below, 0 through 9.
    printing::MonochromePng writer(static_cast<int>(state.range(0)));
    cairo_surface_t* s = page().surface;
    const fs::path file = scratch().dir / "level.png";
    std::string error;
    for (auto _ : state) {
        if (!writer.write(file, cairo_image_surface_get_data(s), cairo_image_surface_get_width(s),
                          cairo_image_surface_get_height(s), cairo_image_surface_get_stride(s), 300, {}, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    // File size of the last write, so the levels can be compared by output size as well as time.
    state.counters["bytes"] = static_cast<double>(fs::file_size(file));
}
BENCHMARK(JobPngAtLevel)->Arg(0)->Arg(1)->Arg(3)->Arg(6)->Arg(9)->Unit(benchmark::kMillisecond);

// The same A1 surface written by cairo_surface_write_to_png, for comparison with the job writer's
// times and sizes.
void CairoPngOfTheSamePage(benchmark::State& state) {
    const fs::path file = scratch().dir / "cairo.png";
    for (auto _ : state) cairo_surface_write_to_png(page().surface, file.c_str());
    state.counters["bytes"] = static_cast<double>(fs::file_size(file));
}
BENCHMARK(CairoPngOfTheSamePage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
