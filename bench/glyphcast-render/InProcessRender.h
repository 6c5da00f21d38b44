#pragma once
// A label document rendered in-process as the glyphcast program renders it, its jobs written into a
// folder of their own, emptied after each run.

#include "glyphcast/document/ZdmObjectParser.h"
#include "glyphcast/renderer/ZdmWin32Renderer.h"
#include "platform/printing/YPrintInterface.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

class InProcessRender {
public:
    InProcessRender(const std::filesystem::path& document, const std::filesystem::path& out)
        : settings_(withOutput(out)), printer_(settings_), drawing_(nullptr, &printer_, nullptr) {
        std::ifstream in(document);
        text_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        drawing_.SetCanResizeFreeformTextObjects(1);
        drawing_.SetCanStretchFreeformTextObjects(1);
    }

    // Parses and renders the document once, adding the seconds of each; false when it does not parse.
    bool run(double& parse, double& render) {
        const auto t0 = std::chrono::steady_clock::now();
        auto parser = std::make_unique<glyphcast::ZdmObjectParser>();
        if (!parser->Parse(text_)) return false;
        const auto t1 = std::chrono::steady_clock::now();
        glyphcast::ZdmWin32Renderer renderer(parser);
        renderer.SetDrawingInterface(&drawing_);
        renderer.Execute();
        const auto t2 = std::chrono::steady_clock::now();
        parse += std::chrono::duration<double>(t1 - t0).count();
        render += std::chrono::duration<double>(t2 - t1).count();
        return true;
    }
    // Every iteration of the benchmark: one run, the jobs cleared out of the time.
    void runEach(benchmark::State& state, double& parse, double& render) {
        for (auto _ : state) {
            if (!run(parse, render)) {
                state.SkipWithError("document does not parse");
                break;
            }
            state.PauseTiming();
            std::filesystem::remove_all(settings_.outputDir);
            state.ResumeTiming();
        }
    }
    const printing::YPrintInterface::Times& times() const { return printer_.times(); }

private:
    static printing::PrinterSettings withOutput(const std::filesystem::path& out) {
        printing::PrinterSettings settings;
        settings.outputDir = out;
        return settings;
    }

    printing::PrinterSettings settings_;
    std::string text_;
    printing::YPrintInterface printer_;
    printing::YInterface drawing_;
};
