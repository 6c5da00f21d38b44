#include "framework/props/PropertyFile.h"

#include <gtest/gtest.h>

#include "TempPrinterRoot.h"
#include "framework/props/PropertyStore.h"
#include "framework/props/StringProperty.h"

namespace {

std::string withCheck(const std::string& lines) {
    const std::uint16_t crc = crc16Maxim(lines);
    return lines + static_cast<char>(crc & 0xFF) + static_cast<char>(crc >> 8);
}

}  // namespace

TEST(PropertyFile, Crc16MaximCheckValues) {
    EXPECT_EQ(crc16Maxim("123456789"), 0x44C2);
    EXPECT_EQ(crc16Maxim(""), 0xFFFF);
}

TEST(PropertyFile, KeyPartOfAProperty) {
    auto p = makeStringProperty("v", "GUID", "Name", "GROUP", "Group Name");
    EXPECT_EQ(formatPropertyLine(*p), "GROUP:GUID|Group Name:Name");
}

TEST(PropertyFile, ParsesLinesAndRefusesMalformedOnes) {
    struct Case {
        const char* what;
        std::string lines;
        bool wellFormed;
        std::map<std::string, std::string> values;  // key -> value
    } cases[] = {
        {"one line", "G:K|g:n=1\n", true, {{"G:K", "1"}}},
        {"value with = kept whole", "G:K|g:n=a=b=\n", true, {{"G:K", "a=b="}}},
        {"empty value", "G:K|g:n=\n", true, {{"G:K", ""}}},
        {"later line of a key wins", "G:K|g:n=1\nG:K|g:n=2\n", true, {{"G:K", "2"}}},
        {"last piece without line feed not read", "G:K|g:n=1\nG:L|g:n=2", true, {{"G:K", "1"}}},
        {"no bar", "G:K g:n=1\nG:L|g:n=2\n", false, {{"G:L", "2"}}},
        {"bar first", "|g:n=1\nG:L|g:n=2\n", false, {{"G:L", "2"}}},
        {"no = after bar", "G:K=x|g:n\nG:L|g:n=2\n", false, {{"G:L", "2"}}},
        {"empty line", "G:K|g:n=1\n\n", false, {{"G:K", "1"}}},
        {"check value alone is too short", "", false, {}},
    };
    for (const auto& c : cases) {
        PropertyFileMap map;
        EXPECT_EQ(parsePropertyFile(withCheck(c.lines), map), c.wellFormed) << c.what;
        std::map<std::string, std::string> values;
        for (const auto& [key, stored] : map) values[key] = stored.value;
        EXPECT_EQ(values, c.values) << c.what;
    }
    PropertyFileMap map;
    parsePropertyFile(withCheck("G:K|grp:nm=1\n"), map);
    EXPECT_EQ(map["G:K"].keyPart, "G:K|grp:nm");
}

TEST(PropertyFile, CheckValueGuardsEveryByte) {
    const std::string good = withCheck("G:K|g:n=1\n");
    PropertyFileMap map;
    EXPECT_TRUE(parsePropertyFile(good, map));
    for (std::size_t i = 0; i < good.size(); ++i) {
        std::string bad = good;
        bad[i] ^= 0x04;
        PropertyFileMap ignored;
        EXPECT_FALSE(parsePropertyFile(bad, ignored)) << "byte " << i;
    }
    EXPECT_FALSE(parsePropertyFile(good.substr(0, 2), map));
    EXPECT_FALSE(parsePropertyFile("", map));
}

TEST(PropertyFile, ApplyReplacesInPlaceOrAppends) {
    struct Case {
        const char* what;
        std::string lines;
        std::string expected;
    } cases[] = {
        {"into nothing", "", "K|g:n=new\n"},
        {"replace in place", "A|g:a=1\nK|g:n=old\nB|g:b=2\n", "A|g:a=1\nK|g:n=new\nB|g:b=2\n"},
        {"append when absent", "A|g:a=1\n", "A|g:a=1\nK|g:n=new\n"},
        {"only the first of two", "K|g:n=1\nK|g:n=2\n", "K|g:n=new\nK|g:n=2\n"},
        {"longer name is another line", "K|g:nn=1\n", "K|g:nn=1\nK|g:n=new\n"},
        {"a last piece without a line feed is no line", "A|g:a=1\ntail", "A|g:a=1\nK|g:n=new\n"},
        {"nor when it is the key's", "A|g:a=1\nK|g:n=old", "A|g:a=1\nK|g:n=new\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(applyPropertyLine(c.lines, "K|g:n", "K|g:n=new"), c.expected) << c.what;
    EXPECT_FALSE(storableLine("K|g:n=a\nb"));
    EXPECT_FALSE(storableLine("K|g:n=a\rb"));
    EXPECT_TRUE(storableLine("K|g:n=a b"));
}

using PropertyFileOnDisk = TempPrinterRoot;

TEST_F(PropertyFileOnDisk, WrittenFileReadsBack) {
    const std::wstring path = L"\\Store\\Sub\\Props.txt";
    ASSERT_TRUE(writePropertyFile(path, "G:K|g:n=1\n"));
    EXPECT_EQ(readBytes(path), withCheck("G:K|g:n=1\n"));
    EXPECT_TRUE(std::filesystem::exists(root_ / "store" / "sub" / "props.txt"));
    EXPECT_FALSE(exists(L"\\Store\\Sub\\Props.txt.tmp"));
    PropertyFileMap map;
    EXPECT_TRUE(loadPropertyFile(path, map));
    EXPECT_EQ(map["G:K"].value, "1");

    EXPECT_EQ(readPropertyFile(L"\\Store\\none.txt").state, PropertyFileState::Missing);
    writeBytes(path, "ab");
    EXPECT_EQ(readPropertyFile(path).state, PropertyFileState::BadCheck);
    EXPECT_FALSE(loadPropertyFile(path, map));
}

TEST_F(PropertyFileOnDisk, FailedWriteLeavesOldFile) {
    const std::wstring path = L"\\Store\\Props.txt";
    ASSERT_TRUE(writePropertyFile(path, "G:K|g:n=1\n"));
    // A folder in the way of the temporary file: the write fails before anything is replaced.
    std::filesystem::create_directories(platform::fs::hostPath(path) + ".tmp/x");
    EXPECT_FALSE(writePropertyFile(path, "G:K|g:n=2\n"));
    EXPECT_EQ(readBytes(path), withCheck("G:K|g:n=1\n"));
}

// A last piece without a line feed is no line, to the loader and to the store alike: a file that
// loads keeps loading after any store, with the same values and the one stored.
TEST_F(PropertyFileOnDisk, FileThatLoadsKeepsLoadingAfterAnyStore) {
    const std::wstring path = L"\\Store\\Props.txt";
    const struct {
        const char* what;
        std::string lines;
    } files[] = {
        {"every line ended", "G:A|g:a=1\nG:B|g:b=2\n"},
        {"junk without a line feed", "G:A|g:a=1\nG:B|g:b=2\njunk"},
        {"a line without its line feed", "G:A|g:a=1\nG:B|g:b=2\nG:C|g:c=3"},
        {"the stored key without its line feed", "G:A|g:a=1\nG:B|g:b=2\nG:N|g:n=3"},
        {"a lone =", "G:A|g:a=1\nG:B|g:b=2\n="},
    };
    const struct {
        const char* key;
        const char* keyPart;
    } stores[] = {{"G:A", "G:A|g:a"}, {"G:N", "G:N|g:n"}, {"G:C", "G:C|g:c"}};
    for (const auto& file : files) {
        for (const auto& store : stores) {
            SCOPED_TRACE(std::string(file.what) + ", storing " + store.key);
            writeBytes(path, withCheck(file.lines));
            PropertyFileMap before;
            ASSERT_TRUE(loadPropertyFile(path, before));
            {
                PropertyStore propertyStore(std::make_shared<ThreadFactory>(251), 251);
                propertyStore.queueStore(store.keyPart, "9", path);
                propertyStore.flush();
            }
            PropertyFileMap after;
            EXPECT_TRUE(loadPropertyFile(path, after));
            before[store.key] = StoredValue{store.keyPart, "9"};
            std::map<std::string, std::string> expected, loaded;
            for (const auto& [key, stored] : before) expected[key] = stored.value;
            for (const auto& [key, stored] : after) loaded[key] = stored.value;
            EXPECT_EQ(loaded, expected);
        }
    }
}
