#include "framework/picl/JSONPICL.h"
#include "framework/json/JSONParser.h"
#include "framework/json/JSONWriter.h"
#include "framework/picl/tests/MemoryStream.h"
#include "framework/streams/FileStream.h"
#include "platform/fs/tests/TempFolder.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

const std::string group = "99A61D40-20CE-41EA-A579-EB92C6ED94C6";
const std::string guid = "DA821DC5-948D-4659-9B52-177E4C102129";
const std::string component = "5A0C6E2D-21B1-4C7D-9C47-8A3F1E2B7D10";

std::string textOf(const JSONPICL& message) {
    std::string text;
    appendJSONObject(text, message.document());
    return text;
}

std::unique_ptr<JSONPICL> messageFrom(const std::string& text) {
    auto message = makeJSONPICL();
    MemoryStream stream(frameOf(text));
    EXPECT_TRUE(message->importFrame(stream)) << text;
    return message;
}

std::unique_ptr<JSONPICL> exportedAndRead(JSONPICL& message) {
    MemoryStream stream;
    EXPECT_TRUE(message.exportFrame(stream));
    MemoryStream input(stream.written);
    auto received = makeJSONPICL();
    EXPECT_TRUE(received->importFrame(input));
    return received;
}

// Texts that JSON must escape, and text it must not touch.
const std::string awkward[] = {
    "plain",
    "say \"hi\"",
    "C:\\Store\\file.ini",
    "tab\tnew\nline\rform\fback\b",
    std::string("\x01\x1f\x7f end", 7),
    "a/b \xC3\xA9\xE2\x82\xAC",
    "\\\"",
    "",
};

// Texts that are not UTF-8: raw bytes, and what lone surrogates unescape to.
const std::string notUtf8[] = {"a\xff\xfez", "\xED\xA0\x80", "\xED\xB0\x80", "\xED\xA0\x80z"};

}  // namespace

TEST(JSONPICL, EveryKindOfContentReadsBackAsWritten) {
    PropertyGetResponseList responses;
    for (const std::string& text : awkward)
        responses.emplace_back(component, "Comp " + text, group, "Group " + text, guid, "Name " + text, text);
    responses.emplace_back(component, group, guid, statusPropertyNotFound);
    PropertySetRequestList sets;
    for (const std::string& text : awkward) sets.emplace_back(component, group, guid, text);

    auto message = makeJSONPICL();
    message->addGetRequest(PropertyGetRequest(component, group, guid));
    message->addGetRequest(PropertyGetRequest(component, group, ""));
    message->addSubscribeRequest(PropertySubscribeRequest(component, group, guid));
    for (const PropertySetRequest& set : sets) message->addSetRequest(set);
    message->addGetResponses(std::make_unique<PropertyGetResponseList>(responses));
    message->addDisconnect();

    auto received = exportedAndRead(*message);
    PropertyGetRequestList gets;
    received->readGetRequests(gets);
    EXPECT_EQ(gets, (PropertyGetRequestList{{component, group, guid}, {component, group, ""}}));
    PropertySetRequestList setsRead;
    received->readSetRequests(setsRead);
    EXPECT_EQ(setsRead, sets);
    PropertyGetResponseList responsesRead;
    received->readGetResponses(responsesRead);
    EXPECT_EQ(responsesRead, responses);
    EXPECT_TRUE(findMember(received->document(), keyPropertySubscribeRequests).first);
    EXPECT_EQ(received->document().find(keyDisconnect)->second, JSONValue("True"));
}

TEST(JSONPICL, EntriesAreWrittenInKeyOrder) {
    auto message = makeJSONPICL();
    message->addSubscribeRequest(PropertySubscribeRequest("C", "G", "P"));
    message->addGetRequest(PropertyGetRequest("C", "G", "P"));
    message->addSetRequest(PropertySetRequest("C", "G", "P", "V"));
    auto responses = std::make_unique<PropertyGetResponseList>();
    responses->emplace_back("C", "CN", "G", "GN", "P", "N", "V");
    message->addGetResponses(std::move(responses));
    message->addDisconnect();
    EXPECT_EQ(textOf(*message), R"({"Disconnect": "True",)"
                                R"("PropertyGetRequests": [{"Component": "C","GUID": "G:P"}],)"
                                R"("PropertyGetResponses": [{"Component": "C","ComponentString": "CN","GUID": "G:P",)"
                                R"("GroupString": "GN","NameString": "N","Status": "Successful","Value": "V"}],)"
                                R"("PropertySetRequests": [{"Component": "C","GUID": "G:P","Value": "V"}],)"
                                R"("PropertySubscribeRequests": [{"Component": "C","GUID": "G:P"}]})");
}

TEST(JSONPICL, RequestsAppendResponsesReplace) {
    auto message = makeJSONPICL();
    message->addGetRequest(PropertyGetRequest("C", group, guid));
    message->addGetRequest(PropertyGetRequest("C", "G2", "P2"));
    auto first = std::make_unique<PropertyGetResponseList>();
    first->emplace_back("C", "CN", "G", "GN", "old", "N", "V");
    message->addGetResponses(std::move(first));
    auto second = std::make_unique<PropertyGetResponseList>();
    second->emplace_back("C", "CN", "G", "GN", "new", "N", "V");
    message->addGetResponses(std::move(second));

    PropertyGetRequestList gets;
    message->readGetRequests(gets);
    ASSERT_EQ(gets.size(), 2u);
    EXPECT_EQ(gets[0].GUID, guid);
    EXPECT_EQ(gets[1].GUID, "P2");
    EXPECT_EQ(message->document()[keyPropertyGetRequests].arrayValue[0].objectValue["GUID"].stringValue,
              group + ":" + guid);
    PropertyGetResponseList responses;
    message->readGetResponses(responses);
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(responses[0].GUID, "new");

    auto replaced = makeJSONPICL();
    replaced->addSubscribeRequest(PropertySubscribeRequest("C", "G", "old"));
    auto list = std::make_unique<PropertySubscribeRequestList>();
    list->emplace_back("C", "G", "a");
    list->emplace_back("C", "G", "b");
    replaced->addSubscribeRequests(std::move(list));
    EXPECT_EQ(textOf(*replaced),
              R"({"PropertySubscribeRequests": [{"Component": "C","GUID": "G:a"},{"Component": "C","GUID": "G:b"}]})");
}

TEST(JSONPICL, NotFoundResponseCarriesFixedTexts) {
    PropertyGetResponse response(component, group, guid, statusPropertyNotFound);
    EXPECT_EQ(response.groupName, "Unknown Group");
    EXPECT_EQ(response.componentName, "Unknown Group");
    EXPECT_EQ(response.name, "Unknown Property");
    EXPECT_EQ(response.value, "Invalid Value");
    EXPECT_EQ(response.status, "Property Not Found");
    EXPECT_EQ(PropertyGetResponse("C", "CN", "G", "GN", "P", "N", "V").status, "Successful");
}

TEST(JSONPICL, ReadersTakeWhatTheyFindAndNeverFail) {
    auto message = messageFrom(R"({"PropertySetRequests": [)"
                               R"({"Component": "C", "GUID": "no-colon", "Value": 5},)"
                               R"({"Component": "C", "GUID": "group:", "Value": true},)"
                               R"({"GUID": "g:p:q", "Value": "v", "Extra": "ignored"},)"
                               R"("not an object", 7,)"
                               R"({"Component": ["C"], "GUID": null}],)"
                               R"("PropertyGetRequests": {"Component": "C", "GUID": "g:p"},)"
                               R"("PropertyGetResponses": "none"})");

    PropertySetRequestList sets;
    message->readSetRequests(sets);
    const PropertySetRequestList expected = {
        {"C", "no-colon", "no-colon", ""},
        {"C", "group", "", ""},
        {"", "g", "p:q", "v"},
        {"", "", "", ""},
        {"", "", "", ""},
        {"", "", "", ""},
    };
    EXPECT_EQ(sets, expected);

    PropertyGetRequestList gets;
    message->readGetRequests(gets);
    EXPECT_TRUE(gets.empty());
    PropertyGetResponseList responses;
    message->readGetResponses(responses);
    EXPECT_TRUE(responses.empty());

    auto empty = makeJSONPICL();
    empty->readSetRequests(sets);
    EXPECT_EQ(sets.size(), expected.size());
}

TEST(JSONPICL, LenientTextsOfPeersAreRead) {
    auto message = messageFrom(
        "{'PropertyGetRequests': [, {'Component': 'C', 'GUID': 'g:first'},"
        " {'Component': 'X', 'GUID': 'g:x'}], ~ 'PropertyGetRequests': []}");
    PropertyGetRequestList gets;
    message->readGetRequests(gets);
    ASSERT_EQ(gets.size(), 2u);
    EXPECT_EQ(gets[0].GUID, "first");
}

TEST(JSONPICL, ExportedFramesAreStrictJson) {
    namespace fs = std::filesystem;
    const platform::fs::testing::TempFolder folder("picl-frames");
    std::string path = folder.string() + "/frames";

    std::vector<std::string> texts(std::begin(awkward), std::end(awkward));
    texts.insert(texts.end(), std::begin(notUtf8), std::end(notUtf8));
    std::string expected;
    {
        FileStream file(fs::path(path).wstring(), FileStream::Write | FileStream::Truncate);
        ASSERT_TRUE(file.good());
        for (const std::string& text : texts) {
            auto message = makeJSONPICL();
            auto responses = std::make_unique<PropertyGetResponseList>();
            responses->emplace_back(component, text, group + text, text, guid + text, text, text);
            message->addGetResponses(std::move(responses));
            message->addSetRequest(PropertySetRequest(text, group, guid, text));
            message->addDisconnect();
            ASSERT_TRUE(message->exportFrame(file));
            expected += textOf(*message) + "\n";
        }
    }

    std::string command = "python3 " PRINTER_SOURCE_DIR "/framework/picl/tests/check_frames.py " + path;
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    int status = ::pclose(pipe);
    ASSERT_EQ(status, 0) << output;

    // What the strict parser read is what was written: every text came through once escaped.
    std::istringstream lines(output);
    std::string reread;
    for (std::string line; std::getline(lines, line);) {
        JSONValue value = parseJSONString(line.c_str());
        ASSERT_TRUE(value.isObject()) << line;
        appendJSON(reread, value);
        reread += "\n";
    }
    EXPECT_EQ(reread, expected);
}
