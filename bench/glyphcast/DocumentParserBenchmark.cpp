// The document parser on a 10,000-label document, beside the XML parser's bare parse of the same
// text (same flags, same copy of the text), which bounds what the model can reach.

#include "glyphcast/document/ZdmObjectParser.h"

#include <benchmark/benchmark.h>
#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

// Wire markers and shipping labels alternate, so every element kind and attribute kind is read.
std::string TenThousandLabels() {
    // The raw string holds the XML declaration, the defaults and the opening of labels; every
    // label is appended after it, and the closing tags come last.
    std::string text = R"(<?xml version="1.0" encoding="UTF-8"?>
<label-document>
  <defaults>
    <document units="mm"/>
    <printer match-media="tag-50x25" tear-or-cut-between="between-labels" heat="2" speed="4"/>
    <default-label width="50" height="25" font-name="DejaVu Sans" font-size="8"/>
  </defaults>
  <labels>
)";
    // Even i gives a wire marker with two copies and a Code 128, odd i a portrait label with
    // shapes, an EAN-13 and a rotated autosize text; n runs from 100000 to 109999, six digits
    // each.
    for (int i = 0; i < 10000; ++i) {
        const std::string n = std::to_string(100000 + i);
        if (i % 2 == 0) {
            text += R"(    <label copies="2">
      <text position-x="1" position-y="1" align="left" bold="true" show-bounding-box="false">
        <text-sizing><manual width="48" height="5" font-size="10"/></text-sizing>
        <datasource><static-text value="W-)" +
                    n + R"( L1 &#8211; Schaltschrank"/></datasource>
      </text>
      <line start-x="0" start-y="7.5" end-x="50" end-y="7.5" line-thickness="2"/>
      <barcode position-x="2" position-y="9" height="12" type="code 128 auto" human-readable="true" density="30">
        <datasource><static-text value="W)" +
                    n + R"("/></datasource>
      </barcode>
    </label>
)";
        } else {
            // n.substr(1) drops the leading 1, so for i = 7 the value is 4012345 followed by
            // 00007, twelve digits in all.
            text += R"(    <label orientation="portrait">
      <rectangle position-x="0.5" position-y="0.5" width="49" height="24" line-thickness="3" rounded-corners="8"/>
      <graphic position-x="1" position-y="1" width="10" height="5" file-name="logos/warehouse.png"/>
      <arrow type="right-arrow" position-x="40" position-y="1" width="8" height="4" fill="solid"/>
      <barcode position-x="2" position-y="8" height="10" type="ean 13" human-readable="true"
               human-readable-location="top" density="44">
        <datasource><static-text value="4012345)" +
                    n.substr(1) + R"("/></datasource>
      </barcode>
      <text position-x="30" position-y="8" rotation="90">
        <text-sizing><autosize width="15" height="5"/></text-sizing>
        <datasource><static-text value="Lot )" +
                    n + R"("/></datasource>
      </text>
    </label>
)";
        }
    }
    return text + "  </labels>\n</label-document>\n";
}

// Built once, on first use, and shared by both benchmarks; each calls it before its loop, so
// building the text stays out of the timed iterations.
const std::string& Document() {
    static const std::string text = TenThousandLabels();
    return text;
}

// A new parser each iteration puts building and freeing its model inside the timing; DoNotOptimize
// on the labels' data keeps the parse from being dropped as unused.
void BM_ZdmObjectParserParse(benchmark::State& state) {
    const std::string& text = Document();
    for (auto _ : state) {
        glyphcast::ZdmObjectParser parser;
        if (!parser.Parse(text)) state.SkipWithError("the benchmark document does not parse");
        benchmark::DoNotOptimize(parser.GetLabels().data());
    }
    // Bytes per second come from the text's size times the iterations; the labels counter is the
    // fixed count that TenThousandLabels writes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["labels"] = 10000;
}
BENCHMARK(BM_ZdmObjectParserParse)->Unit(benchmark::kMillisecond);

// The flags keep comment, declaration, doctype and processing-instruction nodes and check that
// closing tags match.
void BM_RapidXmlBareParse(benchmark::State& state) {
    constexpr int kFlags = rapidxml::parse_comment_nodes | rapidxml::parse_declaration_node |
                           rapidxml::parse_doctype_node | rapidxml::parse_pi_nodes |
                           rapidxml::parse_validate_closing_tags;
    const std::string& text = Document();
    for (auto _ : state) {
        // rapidxml parses in place and writes into its buffer, so each iteration needs a fresh
        // writable copy ending in a NUL.
        std::vector<char> buffer(text.begin(), text.end());
        buffer.push_back('\0');
        auto document = std::make_unique<rapidxml::xml_document<char>>();
        document->parse<kFlags>(buffer.data());
        benchmark::DoNotOptimize(document->first_node());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_RapidXmlBareParse)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
