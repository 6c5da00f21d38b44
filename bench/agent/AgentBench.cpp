// The agent over the PRN0 socket: how many remote gets go round per second against a peer of the
// bench's own (on the framework's frame codec, answering gets and subscriptions from a table, so
// the figure is the agent's), and against the property-server simulator; how long a set request
// takes to come back as the component's publication through the simulator. Beside each, a bare
// ping-pong of frames of the same sizes on a Unix socket pair, the ceiling of the transport.
// Prints the ratios at the end, of the medians of the repetitions.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "framework/agent/PICLReaderThread.h"
#include "framework/agent/PICLServerAgent.h"
#include "framework/picl/JSONPICL.h"
#include "framework/picl/tests/MemoryStream.h"
#include "framework/props/PublishingPropertyManager.h"
#include "framework/streams/OMTAStreamDriverInterface.h"
#include "framework/agent/tests/PropertyServerProcess.h"
#include "platform/socket/Connection.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kComponent[] = "5D1E4F2A-0000-4000-8000-00000000BE4C";
constexpr char kGroup[] = "7A1B2C3D-0000-4000-8000-0000000000E2";
constexpr char kValueGuid[] = "C0C0C0C0-0000-4000-8000-000000000001";
constexpr char kPeer[] = "0F0F0F0F-1111-2222-3333-44444444BE4C";
constexpr char kPeerGroup[] = "5E5E5E5E-0000-4000-8000-000000000005";
// Properties the peer makes the server hold, one per remote get (each get keeps its copy).
constexpr int kHeld = 40000;
constexpr int kGetsPerRun = 3000;
// The table peer's properties: enough for eight repetitions of its benchmark.
constexpr int kTableGetsPerRun = kGetsPerRun * 4;
constexpr int kTableHeld = kTableGetsPerRun * 8;

std::string heldGuid(int i) {
    char guid[40];
    std::snprintf(guid, sizeof guid, "DA821DC5-948D-4659-9B52-%012X", i);
    return guid;
}

std::string frameBytes(JSONPICL& message) {
    MemoryStream stream;
    message.exportFrame(stream);
    return stream.written;
}

// The simulator, a component on the framework connected through PRN0, and a peer connection of
// the bench's own that sets the component's property and hears its publications.
struct Rig {
    std::filesystem::path root = std::filesystem::temp_directory_path() / ("agent-bench-" + std::to_string(::getpid()));
    std::unique_ptr<PropertyServerProcess> server;
    std::shared_ptr<ThreadFactory> factory = std::make_shared<ThreadFactory>(253);
    std::shared_ptr<PublishingPropertyManager> manager;
    std::shared_ptr<StringProperty> component =
        makeStringProperty("bench", kComponent, "Agent Bench", "ADC1E631-2C12-4267-B128-95830EC9857D", "Components");
    std::shared_ptr<StringProperty> value = makeStringProperty("0", kValueGuid, "Value", kGroup, "Bench Group");
    std::shared_ptr<Stream> stream;
    std::shared_ptr<PICLServerAgent> agent;
    std::unique_ptr<PICLReaderThread> reader;
    std::shared_ptr<Stream> peer;
    std::atomic<std::int64_t> notifiedAt{0};

    std::string error;

    bool up() {
        std::filesystem::create_directories(root);
        setenv("PRINTER_ROOT", root.c_str(), 1);
        server = std::make_unique<PropertyServerProcess>(root.string(), "/dev/null");
        if (!server->start()) return fail(server->error());
        setenv("PRINTER_DEVICE_DIR", server->deviceFolder().c_str(), 1);

        manager = std::make_shared<PublishingPropertyManager>(factory, 251, 251, L"\\Store\\Bench.txt",
                                                              L"\\Store\\BenchOverride.txt");
        value->addSubscriber(
            [this](std::shared_ptr<Property>) { notifiedAt = Clock::now().time_since_epoch().count(); });
        manager->addProperty(value);
        stream = std::make_shared<OMTAStreamDriverInterface>(L"PRN0:");
        agent = std::make_shared<PICLServerAgent>(manager, factory, 251, component);
        agent->publishingPeriod()->setValue(100);  // a publication on every tick
        manager->setPublisher(agent);
        agent->attachStream(stream);
        agent->startPublisher();
        reader = std::make_unique<PICLReaderThread>(factory, 251);
        if (!reader->start(agent, stream)) return fail("no reader");

        peer = std::make_shared<OMTAStreamDriverInterface>(L"PRN0:");
        // The peer's first responses name it, and the server holds what they carry.
        for (int first = 0; first < kHeld; first += 2000) {
            auto held = std::make_unique<PropertyGetResponseList>();
            for (int i = first; i < first + 2000; ++i)
                held->emplace_back(kPeer, "Bench Peer", kPeerGroup, "Peer Group", heldGuid(i),
                                   "Held " + std::to_string(i), std::to_string(i));
            JSONPICL message;
            message.addGetResponses(std::move(held));
            if (!message.exportFrame(*peer)) return fail("the peer could not send");
        }
        JSONPICL subscribe;
        subscribe.addSubscribeRequest(PropertySubscribeRequest(kComponent, kGroup, kValueGuid));
        if (!subscribe.exportFrame(*peer)) return fail("the peer could not subscribe");
        return publicationSeen("0");  // the server answers a subscription with what it holds
    }

    bool fail(std::string why) {
        error = std::move(why);
        return false;
    }

    // Reads the peer's frames until one carries the component's property with the value.
    bool publicationSeen(const std::string& wanted) {
        for (;;) {
            JSONPICL message;
            if (!message.importFrame(*peer)) return fail("the peer's connection ended");
            PropertyGetResponseList responses;
            message.readGetResponses(responses);
            for (const auto& r : responses)
                if (r.GUID == kValueGuid && r.value == wanted) return true;
        }
    }

    void down() {
        agent.reset();
        if (reader) reader->stop();
        if (peer) peer->close();
        if (server) server->stop();
        manager.reset();
        std::filesystem::remove_all(root);
    }
};

// A stream over one accepted connection.
class ConnectionStream : public Stream {
public:
    explicit ConnectionStream(int fd) { connection_.adopt(fd); }
    int read(void* buffer, int count) override { return readAtLeast(buffer, count, count); }
    int readAtLeast(void* buffer, int minimum, int capacity) override {
        const auto t =
            connection_.receiveAtLeast(buffer, static_cast<std::size_t>(minimum), static_cast<std::size_t>(capacity));
        return t.bytes == 0 && minimum > 0 ? StreamBroken : static_cast<int>(t.bytes);
    }
    int write(const void* data, int count) override {
        const auto t = connection_.sendAll(data, static_cast<std::size_t>(count));
        return t.bytes == 0 && count > 0 ? StreamBroken : static_cast<int>(t.bytes);
    }
    void close() override { connection_.close(); }

private:
    platform::socket::Connection connection_;
};

// The agent connected through PRN0 to a peer that does no more than the ping-pong: it reads each
// frame with the framework's codec and answers its gets and subscriptions from a table, one
// answer for a property asked for both ways, as the simulator does. Frames the agent sends of
// its own (its properties, publications) are read and dropped.
struct TablePeerRig {
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("agent-bench-table-" + std::to_string(::getpid()));
    std::map<std::string, PropertyGetResponse> table;  // by GUID, all of the peer component
    int listener = -1;
    std::thread peerThread;
    std::shared_ptr<ConnectionStream> peerStream;
    std::shared_ptr<ThreadFactory> factory = std::make_shared<ThreadFactory>(253);
    std::shared_ptr<PublishingPropertyManager> manager;
    std::shared_ptr<StringProperty> component =
        makeStringProperty("bench", kComponent, "Agent Bench", "ADC1E631-2C12-4267-B128-95830EC9857D", "Components");
    std::shared_ptr<Stream> stream;
    std::shared_ptr<PICLServerAgent> agent;
    std::unique_ptr<PICLReaderThread> reader;
    std::string error;

    bool up() {
        for (int i = 0; i < kTableHeld; ++i)
            table.emplace(heldGuid(i), PropertyGetResponse(kPeer, "Bench Peer", kPeerGroup, "Peer Group", heldGuid(i),
                                                           "Held " + std::to_string(i), std::to_string(i)));
        std::filesystem::create_directories(root);
        const std::string path = (root / "PRN0").string();
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener, 1) != 0)
            return fail("the table peer could not listen on " + path);
        peerThread = std::thread([this] { serve(); });

        setenv("PRINTER_ROOT", root.c_str(), 1);
        setenv("PRINTER_DEVICE_DIR", root.c_str(), 1);
        manager = std::make_shared<PublishingPropertyManager>(factory, 251, 251, L"\\Store\\TableBench.txt",
                                                              L"\\Store\\TableBenchOverride.txt");
        stream = std::make_shared<OMTAStreamDriverInterface>(L"PRN0:");
        agent = std::make_shared<PICLServerAgent>(manager, factory, 251, component);
        manager->setPublisher(agent);
        agent->attachStream(stream);
        agent->startPublisher();
        reader = std::make_unique<PICLReaderThread>(factory, 251);
        if (!reader->start(agent, stream)) return fail("no reader");
        return true;
    }

    void serve() {
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;
        peerStream = std::make_shared<ConnectionStream>(fd);
        FrameReader frames(*peerStream);
        JSONPICL message;
        while (message.importFrame(frames)) {
            PropertyGetRequestList gets;
            message.readGetRequests(gets);
            PropertyGetRequestList subscriptions;
            if (const auto it = message.document().find(keyPropertySubscribeRequests); it != message.document().end()) {
                // Subscriptions carry the members of get requests.
                JSONPICL asGets;
                asGets.document()[keyPropertyGetRequests] = it->second;
                asGets.readGetRequests(subscriptions);
            }
            auto answers = std::make_unique<PropertyGetResponseList>();
            std::set<std::string> answered;
            const auto answer = [&](const PropertyGetRequest& request, bool reportMissing) {
                if (!answered.insert(request.GUID).second) return;
                const auto held = request.componentGUID == kPeer ? table.find(request.GUID) : table.end();
                if (held != table.end())
                    answers->push_back(held->second);
                else if (reportMissing)
                    answers->emplace_back(request.componentGUID, request.groupGUID, request.GUID,
                                          statusPropertyNotFound);
            };
            for (const auto& request : gets) answer(request, true);
            for (const auto& request : subscriptions) answer(request, false);
            message.clearDocument();
            if (answers->empty()) continue;
            JSONPICL reply;
            reply.addGetResponses(std::move(answers));
            if (!reply.exportFrame(*peerStream)) return;
        }
    }

    bool fail(std::string why) {
        error = std::move(why);
        return false;
    }

    void down() {
        agent.reset();
        if (reader) reader->stop();
        if (peerStream) peerStream->close();
        if (listener >= 0) ::shutdown(listener, SHUT_RDWR);
        if (peerThread.joinable()) peerThread.join();
        if (listener >= 0) ::close(listener);
        manager.reset();
        std::filesystem::remove_all(root);
    }
};

Rig* rig = nullptr;
TablePeerRig* tableRig = nullptr;
// Seconds per round trip, by benchmark: one entry a repetition; the summary takes the medians.
std::map<std::string, std::vector<double>> runs;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void record(benchmark::State& state, const std::string& name, Clock::duration total) {
    const double perTrip = std::chrono::duration<double>(total).count() / static_cast<double>(state.iterations());
    runs[name].push_back(perTrip);
    state.counters["trips_per_s"] = 1.0 / perTrip;
}

void SetToPublication(benchmark::State& state) {
    std::int64_t n = 0;
    Clock::duration total{}, dispatch{};
    for (auto _ : state) {
        // Sent at a spread of moments within the publisher's tick, not always right after one.
        std::this_thread::sleep_for(std::chrono::milliseconds((n * 97) % PICLInterface::kTickMs));
        const std::string value = std::to_string(++n);
        JSONPICL set;
        set.addSetRequest(PropertySetRequest(kComponent, kGroup, kValueGuid, value));
        const auto sent = Clock::now();
        if (!set.exportFrame(*rig->peer) || !rig->publicationSeen(value)) {
            state.SkipWithError(rig->error.c_str());
            return;
        }
        const auto took = Clock::now() - sent;
        total += took;
        dispatch += Clock::duration(rig->notifiedAt.load()) - sent.time_since_epoch();
        state.SetIterationTime(std::chrono::duration<double>(took).count());
    }
    record(state, "set", total);
    const double toSubscriber =
        std::chrono::duration<double>(dispatch).count() / static_cast<double>(state.iterations());
    runs["set-dispatch"].push_back(toSubscriber);
    state.counters["to_subscriber_ms"] = 1e3 * toSubscriber;
}
BENCHMARK(SetToPublication)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

// Each get fetches a property the agent holds no copy of yet.
void remoteGets(benchmark::State& state, PICLServerAgent& agent, int& next, int held, const char* name) {
    const auto started = Clock::now();
    for (auto _ : state) {
        if (next == held) {
            state.SkipWithError("every held property has been fetched");
            return;
        }
        const auto copy = agent.getRemoteProperty<StringProperty>(kPeer, kPeerGroup, heldGuid(next++), 1000);
        if (copy.expired()) {
            state.SkipWithError("a remote get was not answered");
            return;
        }
    }
    record(state, name, Clock::now() - started);
}

void RemoteGet(benchmark::State& state) {
    static int next = 0;
    remoteGets(state, *rig->agent, next, kHeld, "get");
}
BENCHMARK(RemoteGet)->Iterations(kGetsPerRun)->Unit(benchmark::kMicrosecond);

void RemoteGetFromTablePeer(benchmark::State& state) {
    static int next = 0;
    remoteGets(state, *tableRig->agent, next, kTableHeld, "get-table");
}
BENCHMARK(RemoteGetFromTablePeer)->Iterations(kTableGetsPerRun)->Unit(benchmark::kMicrosecond);

// Request and answer frames of the sizes the two measurements above move.
std::pair<std::string, std::string> getFrames() {
    JSONPICL request;
    request.addGetRequest(PropertyGetRequest(kPeer, kPeerGroup, heldGuid(0)));
    request.addSubscribeRequest(PropertySubscribeRequest(kPeer, kPeerGroup, heldGuid(0)));
    JSONPICL answer;
    auto responses = std::make_unique<PropertyGetResponseList>();
    responses->emplace_back(kPeer, "Bench Peer", kPeerGroup, "Peer Group", heldGuid(0), "Held 0", "0");
    answer.addGetResponses(std::move(responses));
    return {frameBytes(request), frameBytes(answer)};
}

std::pair<std::string, std::string> setFrames() {
    JSONPICL set;
    set.addSetRequest(PropertySetRequest(kComponent, kGroup, kValueGuid, "17"));
    JSONPICL publication;
    auto responses = std::make_unique<PropertyGetResponseList>();
    responses->emplace_back(kComponent, "Agent Bench", kGroup, "Bench Group", kValueGuid, "Value", "17");
    publication.addGetResponses(std::move(responses));
    return {frameBytes(set), frameBytes(publication)};
}

// The ceiling: one thread writes the request and reads the answer, another reads the request and
// writes the answer back, on a Unix stream socket pair, with no parsing at all.
void BarePingPong(benchmark::State& state, const std::string& name, std::pair<std::string, std::string> (*frames)()) {
    const auto [request, answer] = frames();
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
        state.SkipWithError("no socket pair");
        return;
    }
    platform::socket::Connection near, far;
    near.adopt(fds[0]);
    far.adopt(fds[1]);
    std::thread echo([&, requestSize = request.size(), answer = answer] {
        std::string buffer(requestSize, '\0');
        while (far.receiveAll(buffer.data(), buffer.size()).bytes == buffer.size())
            far.sendAll(answer.data(), answer.size());
    });
    std::string buffer(answer.size(), '\0');
    const auto started = Clock::now();
    for (auto _ : state) {
        near.sendAll(request.data(), request.size());
        near.receiveAll(buffer.data(), buffer.size());
    }
    record(state, name, Clock::now() - started);
    near.close();
    echo.join();
    state.counters["request_bytes"] = static_cast<double>(request.size());
    state.counters["answer_bytes"] = static_cast<double>(answer.size());
}
BENCHMARK_CAPTURE(BarePingPong, get, std::string("bare-get"), getFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BarePingPong, set, std::string("bare-set"), setFrames)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TablePeerRig tableSetup;
    tableRig = &tableSetup;
    if (!tableSetup.up()) {
        std::fprintf(stderr, "agent_bench: %s\n", tableSetup.error.c_str());
        tableSetup.down();
        return 1;
    }
    Rig setup;
    rig = &setup;
    if (!setup.up()) {
        std::fprintf(stderr, "agent_bench: %s\n", setup.error.c_str());
        setup.down();
        tableSetup.down();
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    setup.down();
    tableSetup.down();
    benchmark::Shutdown();

    std::map<std::string, double> results;
    for (const auto& [name, values] : runs) results[name] = median(values);
    const auto has = [&results](const char* name) { return results.count(name) != 0; };
    if (has("get-table") && has("bare-get"))
        std::printf(
            "remote get: %.0f round trips/s against the table peer, %.0f/s bare ping-pong: "
            "%.2f of the ceiling\n",
            1.0 / results["get-table"], 1.0 / results["bare-get"], results["bare-get"] / results["get-table"]);
    if (has("get") && has("bare-get"))
        std::printf(
            "remote get: %.0f round trips/s through the simulator, %.0f/s bare ping-pong: "
            "%.1f%% of the ceiling (%.1fx slower)\n",
            1.0 / results["get"], 1.0 / results["bare-get"], 100.0 * results["bare-get"] / results["get"],
            results["get"] / results["bare-get"]);
    if (has("set") && has("bare-set"))
        std::printf(
            "set to publication: %.1f ms on average (%.2f ms to the subscriber), bare "
            "ping-pong %.1f us: %.0fx the ceiling, the rest is the publishing period\n",
            1e3 * results["set"], 1e3 * results["set-dispatch"], 1e6 * results["bare-set"],
            results["set"] / results["bare-set"]);
    return 0;
}
