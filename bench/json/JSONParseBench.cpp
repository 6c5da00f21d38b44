// Parsing "PropertyGetResponses" frame texts: our parser against RapidJSON's DOM parse of the same
// text. Prints how many times slower ours is at each size.

#include "framework/json/JSONParser.h"
#include "framework/picl/JSONPICL.h"
#include "framework/picl/tests/MemoryStream.h"

#include <rapidjson/document.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// A publication frame of `count` properties, as the agent sends one.
std::string responsesFrame(unsigned count) {
    auto responses = std::make_unique<PropertyGetResponseList>();
    for (unsigned i = 0; i < count; ++i) {
        char guid[40];
        std::snprintf(guid, sizeof guid, "DA821DC5-948D-4659-9B52-%012X", i);
        std::string value = i % 3 ? std::to_string(i * 37) : std::string("Connected \"WLAN-1\"");
        responses->emplace_back("5A0C6E2D-21B1-4C7D-9C47-8A3F1E2B7D10", "Network Configuration",
                                "99A61D40-20CE-41EA-A579-EB92C6ED94C6", "Wireless Adapter", guid,
                                "Property " + std::to_string(i), value);
    }
    JSONPICL message;
    message.addGetResponses(std::move(responses));
    MemoryStream stream;
    message.exportFrame(stream);
    return stream.written;
}

// The largest publication frame whose text stays within targetBytes.
std::string responsesFrameOfSize(std::size_t targetBytes) {
    auto fits = [&](unsigned count) { return responsesFrame(count).size() - 20 <= targetBytes; };
    unsigned low = 1;
    unsigned high = 2;
    while (fits(high)) {
        low = high;
        high *= 2;
    }
    while (high - low > 1) {
        unsigned middle = low + (high - low) / 2;
        (fits(middle) ? low : high) = middle;
    }
    return responsesFrame(low);
}

const std::vector<std::pair<const char*, std::size_t>> sizes = {
    {"1KiB", 1u << 10}, {"64KiB", 64u << 10}, {"4MiB", 4u << 20}};

void parseOurs(benchmark::State& state, const std::string* text) {
    for (auto _ : state) {
        JSONValue value = parseJSONString(text->c_str());
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text->size()));
}

// The whole frame import (three reads, the text block, the parse where the text lies) and freeing
// the document.
void importFrame(benchmark::State& state, const std::string* frame) {
    MemoryStream stream(*frame);
    JSONPICL message;
    for (auto _ : state) {
        stream.rewind();
        bool imported = message.importFrame(stream);
        benchmark::DoNotOptimize(imported);
        message.clearDocument();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * frame->size()));
}

void parseRapidJSON(benchmark::State& state, const std::string* text) {
    for (auto _ : state) {
        rapidjson::Document document;
        document.Parse(text->c_str());
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text->size()));
}

// Keeps every result's time for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // With repetitions the median, which is reported after the single runs, is kept.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                times[run.run_name.str()] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> frames;
    std::vector<std::string> texts;
    frames.reserve(sizes.size());
    texts.reserve(sizes.size());
    for (const auto& [name, bytes] : sizes) {
        frames.push_back(responsesFrameOfSize(bytes));
        texts.push_back(frames.back().substr(20));
        std::string suffix = std::string("/") + name;
        benchmark::RegisterBenchmark(("Ours" + suffix).c_str(), parseOurs, &texts.back());
        benchmark::RegisterBenchmark(("RapidJSON" + suffix).c_str(), parseRapidJSON, &texts.back());
        benchmark::RegisterBenchmark(("ImportFrame" + suffix).c_str(), importFrame, &frames.back());
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        std::string suffix = std::string("/") + sizes[i].first;
        auto ours = reporter.times.find("Ours" + suffix);
        auto rapid = reporter.times.find("RapidJSON" + suffix);
        if (ours != reporter.times.end() && rapid != reporter.times.end())
            std::printf("%s (%zu bytes of text): ours / RapidJSON = %.2f\n", sizes[i].first, texts[i].size(),
                        ours->second / rapid->second);
    }
    benchmark::Shutdown();
    return 0;
}
