#pragma once
// The property-server simulator as a child process: started on a device folder of the caller's
// and a free loopback TCP port, driven by script steps written to its stdin, and watched through
// the frames its log records. Stopped (and waited for) when the object goes, also when a test fails.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "framework/json/JSONValue.h"

class PropertyServerProcess {
public:
    struct Frame {
        int connection = 0;
        std::string transport;
        std::string direction;  // "in": received by the server, "out": sent by it
        std::int64_t length = 0;
        JSONObject message;
    };

    // The device socket is folder/dev/PRN0; the log (unless another path is given, such as
    // /dev/null where nobody reads it) and the server's stderr go into the folder. The TCP port is
    // a free one unless one is given (a fixed port only inside a network namespace of the test's).
    explicit PropertyServerProcess(std::string folder, std::string logPath = {}, std::uint16_t tcpPort = 0);
    ~PropertyServerProcess();
    PropertyServerProcess(const PropertyServerProcess&) = delete;
    PropertyServerProcess& operator=(const PropertyServerProcess&) = delete;

    // False (with the reason in error()) when the server did not come up.
    bool start();
    // Hands one script step to the server; false when it is not running.
    bool step(const std::string& line);
    // Ends the script and waits for the server's exit code (-1 when it had to be killed).
    int stop();

    std::uint16_t port() const { return port_; }
    const std::string& deviceFolder() const { return deviceFolder_; }
    std::string error() const;

    // Every frame of the log so far, in order.
    std::vector<Frame> frames();
    std::size_t frameCount(const std::string& direction = "in");
    // The first frame in the direction, from the index-th on (counted in that direction), that
    // satisfies the predicate, waiting up to the time-out for it.
    std::optional<Frame> waitFrame(const std::function<bool(const JSONObject&)>& wanted, std::size_t since = 0,
                                   std::chrono::milliseconds timeout = std::chrono::seconds(10),
                                   const std::string& direction = "in");
    // Waits until the log records the connection's close.
    bool waitClosed(int connection, std::chrono::milliseconds timeout = std::chrono::seconds(10));

private:
    void readLog();

    std::string folder_;
    std::string deviceFolder_;
    std::string logPath_;
    pid_t pid_ = -1;
    int stdin_ = -1;
    std::uint16_t requestedPort_ = 0;
    std::uint16_t port_ = 0;
    std::string error_;
    // The log is read incrementally: what was parsed, where reading stopped, an unfinished line.
    std::vector<Frame> frames_;
    std::vector<int> closed_;
    std::size_t logOffset_ = 0;
    std::string partialLine_;
};
