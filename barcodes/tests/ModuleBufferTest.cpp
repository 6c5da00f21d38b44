#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "barcodes/WideNarrowRatio.h"
#include "barcodes/core/ModuleBuffer.h"

using barcodes::ModuleBuffer;

TEST(ModuleBuffer, ModulesGoMostSignificantFirstAndLeastSignificantBitOfEachByte) {
    ModuleBuffer b;
    b.AppendModules(0b1101, 4);
    b.AppendModules(0b10000001, 8);
    EXPECT_EQ(b.ToString(), "110110000001");
    EXPECT_TRUE(b.Module(0));
    EXPECT_FALSE(b.Module(2));
    b.AppendModules(0xFFFF, 17);
    b.AppendModules(1, 0);
    EXPECT_EQ(b.Count(), 12) << "counts of 0 and above 16 write nothing";
}

TEST(ModuleBuffer, PatternsWriteNarrowAndWideElementsFromABar) {
    ModuleBuffer b;
    b.AppendPattern(0b100, 3);  // wide bar, narrow space, narrow bar
    EXPECT_EQ(b.ToString(), "111110011");
    b.AppendPattern(0b01, 2);  // a new pattern starts with a bar again
    EXPECT_EQ(b.ToString(), "1111100111100000");
}

TEST(ModuleBuffer, NothingIsWrittenPastTheEnd) {
    ModuleBuffer b;
    for (int i = 0; i < ModuleBuffer::kModules / 16; ++i) b.AppendModules(0xFFFF, 16);
    EXPECT_EQ(b.Count(), ModuleBuffer::kModules);
    EXPECT_FALSE(b.Overflowed());
    b.AppendModules(1, 1);
    b.AppendPattern(0, 1);
    b.AppendRun(true, 1);
    EXPECT_EQ(b.Count(), ModuleBuffer::kModules);
    EXPECT_TRUE(b.Overflowed());
    b.Clear();
    EXPECT_FALSE(b.Overflowed());
    EXPECT_EQ(b.Count(), 0);
    b.AppendRun(false, 3);
    EXPECT_EQ(b.ToString(), "000");
}

TEST(WideNarrowRatio, ValidRatiosAndTheirWideElements) {
    struct Case {
        int ratio;
        bool valid;
        int module, wide;
    };
    const Case cases[] = {
        {0, true, 4, 12},    {30, true, 4, 12},  {20, true, 3, 6},    {25, true, 3, 7},    {502, true, 4, 10},
        {1501, true, 2, 30}, {110, true, 20, 2}, {1600, false, 0, 0}, {1500, false, 0, 0}, {21, false, 0, 0},
        {1511, false, 0, 0}, {-25, false, 0, 0}, {99, false, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(barcodes::IsValidRatio(c.ratio), c.valid) << c.ratio;
        if (c.valid) {
            EXPECT_EQ(barcodes::WideElementWidth(c.module, c.ratio), c.wide) << c.ratio;
        }
    }
}

TEST(ModuleBuffer, RunCountsAgreeWithTheRunsOneByOne) {
    // Runs of every length around 2 and 5, across word boundaries, from and to the middle of words.
    const std::vector<int> lengths[] = {
        {2, 5, 2, 2, 5, 5, 2},
        {1, 2, 3, 4, 5, 6, 7, 11},
        {5},
        {2},
        {63, 2, 5, 64, 5, 2, 65, 1},
        {4, 7, 10, 2, 5, 2, 5, 2, 5, 2, 5, 2, 5, 2, 5, 2, 5, 2, 5, 2, 5, 2, 5, 2, 5, 2, 5, 2, 5, 2, 5, 2, 5},
    };
    for (const auto& runs : lengths) {
        for (int lead : {0, 3, 61}) {
            ModuleBuffer b;
            b.AppendRun(false, lead);
            bool bar = true;
            for (int length : runs) b.AppendRun(std::exchange(bar, !bar), length);
            int runsSeen = 0, twos = 0, fives = 0;
            b.ForEachRun(lead, b.Count(), [&](int length) {
                ++runsSeen;
                twos += length == 2;
                fives += length == 5;
            });
            EXPECT_EQ(runsSeen, static_cast<int>(runs.size()));
            const ModuleBuffer::RunCounts counts = b.CountRuns(lead, b.Count());
            EXPECT_EQ(counts.runs, runsSeen) << "lead " << lead << " runs " << runs.size();
            EXPECT_EQ(counts.twos, twos) << "lead " << lead << " runs " << runs.size();
            EXPECT_EQ(counts.fives, fives) << "lead " << lead << " runs " << runs.size();
        }
    }
}
