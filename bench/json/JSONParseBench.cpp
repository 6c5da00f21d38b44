// Parsing "PropertyGetResponses" frame texts: our parser against RapidJSON's DOM parse of the same
// text. Prints RapidJSON's time over ours at each size, and ours per byte at 4 MiB over 64 KiB. The
// frames' import and export stand beside them.

#include "framework/json/JSONParser.h"
#include "framework/picl/JSONPICL.h"
#include "framework/picl/tests/MemoryStream.h"

#include <rapidjson/document.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// A publication frame of `count` properties, as the agent sends one. In the plain frames every
// third value holds a quote; in the escaped ones the name and the value of every entry, a quarter
// of the frame's string values, hold a quote, a newline and an accented letter written as \u00e9,
// as a peer that escapes every letter beyond ASCII sends them.
std::string responsesFrame(unsigned count, bool escaped) {
    auto responses = std::make_unique<PropertyGetResponseList>();
    for (unsigned i = 0; i < count; ++i) {
        char guid[40];
        std::snprintf(guid, sizeof guid, "DA821DC5-948D-4659-9B52-%012X", i);
        std::string name = "Property " + std::to_string(i);
        std::string value = i % 3 ? std::to_string(i * 37) : std::string("Connected \"WLAN-1\"");
        if (escaped) {
            name += " \"Caf\u00e9\"";
            value = "Connected \"WLAN-" + std::to_string(i) + "\"\nCaf\u00e9";
        }
        responses->emplace_back("5A0C6E2D-21B1-4C7D-9C47-8A3F1E2B7D10", "Network Configuration",
                                "99A61D40-20CE-41EA-A579-EB92C6ED94C6", "Wireless Adapter", guid, name, value);
    }
    JSONPICL message;
    message.addGetResponses(std::move(responses));
    MemoryStream stream;
    message.exportFrame(stream);
    if (!escaped) return stream.written;
    // The writer leaves letters beyond ASCII as they are: the frame is made again with the text's é
    // written as its escape.
    std::string text;
    const std::string& written = stream.written;
    for (std::size_t at = 20; at < written.size(); ++at) {
        if (written.compare(at, 2, "\xc3\xa9") == 0) {
            text += "\\u00e9";
            ++at;
        } else {
            text += written[at];
        }
    }
    auto length = static_cast<std::uint32_t>(text.size());
    std::string frame = written.substr(0, 16);
    for (int shift = 0; shift < 32; shift += 8) frame += static_cast<char>((length >> shift) & 0xFF);
    return frame + text;
}

// The largest publication frame whose text stays within targetBytes.
std::string responsesFrameOfSize(std::size_t targetBytes, bool escaped) {
    auto fits = [&](unsigned count) { return responsesFrame(count, escaped).size() - 20 <= targetBytes; };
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
    return responsesFrame(low, escaped);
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

// The whole frame export of the frame's document (the text, the prefix, the one write), as the agent
// sends a publication.
void exportFrame(benchmark::State& state, const std::string* frame) {
    MemoryStream input(*frame);
    JSONPICL message;
    if (!message.importFrame(input)) state.SkipWithError("the frame does not import");
    MemoryStream output;
    for (auto _ : state) {
        output.written.clear();
        bool exported = message.exportFrame(output);
        benchmark::DoNotOptimize(exported);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * output.written.size()));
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
    struct Case {
        std::string name;
        std::string frame;
        std::string text;
    };
    std::vector<Case> cases;
    cases.reserve(2 * sizes.size());
    for (bool escaped : {false, true}) {
        for (const auto& [size, bytes] : sizes) {
            std::string frame = responsesFrameOfSize(bytes, escaped);
            std::string text = frame.substr(20);
            cases.push_back({std::string(escaped ? "Escaped/" : "") + size, std::move(frame), std::move(text)});
        }
    }
    for (const Case& c : cases) {
        std::string suffix = "/" + c.name;
        benchmark::RegisterBenchmark(("Ours" + suffix).c_str(), parseOurs, &c.text);
        benchmark::RegisterBenchmark(("RapidJSON" + suffix).c_str(), parseRapidJSON, &c.text);
        benchmark::RegisterBenchmark(("ImportFrame" + suffix).c_str(), importFrame, &c.frame);
        benchmark::RegisterBenchmark(("ExportFrame" + suffix).c_str(), exportFrame, &c.frame);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto timeOf = [&](const std::string& name) {
        auto found = reporter.times.find(name);
        return found == reporter.times.end() ? 0.0 : found->second;
    };
    for (const Case& c : cases) {
        double ours = timeOf("Ours/" + c.name);
        double rapid = timeOf("RapidJSON/" + c.name);
        if (ours > 0 && rapid > 0)
            std::printf("%s (%zu bytes of text): RapidJSON / ours = %.2f\n", c.name.c_str(), c.text.size(),
                        rapid / ours);
    }
    // How much more a byte costs in a 4 MiB frame than in a 64 KiB one.
    for (const char* prefix : {"", "Escaped/"}) {
        const Case* medium = nullptr;
        const Case* large = nullptr;
        for (const Case& c : cases) {
            if (c.name == std::string(prefix) + "64KiB") medium = &c;
            if (c.name == std::string(prefix) + "4MiB") large = &c;
        }
        double mediumTime = timeOf("Ours/" + medium->name);
        double largeTime = timeOf("Ours/" + large->name);
        if (mediumTime > 0 && largeTime > 0)
            std::printf("%s4MiB / %s64KiB, time a byte: %.2f\n", prefix, prefix,
                        (largeTime / large->text.size()) / (mediumTime / medium->text.size()));
    }
    benchmark::Shutdown();
    return 0;
}
