/*
 * Runs the property-server simulator under python3 as a child process, feeds it script steps
 * through a pipe to its stdin, and reads the port it prints as the first line of its stdout. start
 * must come first: it forks, waits up to 20 s for that line, and fails when the line yields port
 * 0. Tests then drive the server with step and watch it with frames, frameCount, waitFrame or
 * waitClosed. Each of these calls readLog, which pulls newly appended lines of the JSON log into
 * frames_ and closed_. stop, also run by the destructor, closes stdin and reaps the child, killing
 * it after 15 s.
 */
#include "PropertyServerProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "framework/json/JSONParser.h"

namespace {

// PRINTER_SOURCE_DIR is a macro supplied by the build; the adjacent string literals are joined at
// compile time.
const char kServer[] = PRINTER_SOURCE_DIR "/tools/property-server/property-server";

// Null when the key is absent, so callers can tell a missing member apart from a present one of
// the wrong type.
const JSONValue* member(const JSONObject& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &it->second;
}

std::string text(const JSONObject& object, const char* key) {
    const JSONValue* value = member(object, key);
    return value && value->isString() ? value->stringValue : std::string();
}

// Returns 0 when the key is missing or its value is not an Integer, so a log record without "conn"
// counts as connection 0.
std::int64_t number(const JSONObject& object, const char* key) {
    const JSONValue* value = member(object, key);
    return value && value->type == JSONValueType::Integer ? value->integerValue : 0;
}

// The interpreter's path, found before forking: the child only execs.
std::string python() {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // Each colon-separated PATH entry is tried in turn. With PATH "/a:/b" the candidates are
    // "/a/python3" and then "/b/python3". The loop ends after the last entry, because end reaches
    // folders.size() and start then passes it.
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string candidate = folders.substr(start, end - start) + "/python3";
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    // Fallback when no PATH entry holds an executable python3.
    return "/usr/bin/python3";
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A write interrupted by a signal is retried, and a short write continues from where it
        // stopped.
        if (n < 0 && errno == EINTR) continue;
        // A zero-byte write or any other error ends with false; with SIGPIPE ignored, this
        // includes EPIPE from a server that has exited.
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

PropertyServerProcess::PropertyServerProcess(std::string folder, std::string logPath, std::uint16_t tcpPort)
    : folder_(std::move(folder)),
      deviceFolder_(folder_ + "/dev"),
      logPath_(logPath.empty() ? folder_ + "/server.log" : std::move(logPath)),
      requestedPort_(tcpPort) {}

PropertyServerProcess::~PropertyServerProcess() {
    stop();
}

bool PropertyServerProcess::start() {
    std::signal(SIGPIPE, SIG_IGN);  // a server that died must fail a step, not end the test
    std::filesystem::create_directories(deviceFolder_);
    int in[2], out[2];
    // O_CLOEXEC keeps these pipe ends from leaking into the exec'd server; dup2 in the child gives
    // descriptors 0 and 1 copies without that flag.
    if (::pipe2(in, O_CLOEXEC) != 0) return false;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return false;
    }
    const std::string errPath = folder_ + "/server.stderr";
    const std::string interpreter = python();
    const std::string port = std::to_string(requestedPort_);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        // The server's stderr goes to a file that error() later appends to the reason. If the file
        // cannot be opened, the child keeps the parent's stderr.
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) ::dup2(err, 2);
        ::execl(interpreter.c_str(), "python3", kServer, "--device-dir", deviceFolder_.c_str(), "--tcp", port.c_str(),
                "--script", "-", "--log", logPath_.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    // The parent keeps only the write end of the child's stdin; closing it later is what tells the
    // server the script has ended.
    stdin_ = in[1];
    if (pid_ < 0) {
        ::close(out[0]);
        error_ = "fork failed";
        return false;
    }
    // The first stdout line is the port, printed once both sockets listen.
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Reads until a newline arrives or 20 s pass, and each poll waits only 100 ms so the deadline
    // is checked often. A read of 0 means the child closed stdout or exited, which ends the wait
    // early.
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{out[0], POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        char buffer[64];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        line.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    // atoi stops at the newline, so "40123\n" gives 40123. An empty or non-numeric line gives 0,
    // which counts as a failed start.
    port_ = static_cast<std::uint16_t>(std::atoi(line.c_str()));
    if (port_ == 0) {
        error_ = "the server did not start";
        // Closes stdin and reaps the child, so a server that did not report a port does not
        // linger.
        stop();
        return false;
    }
    return true;
}

bool PropertyServerProcess::step(const std::string& line) {
    // Each step is one line; the newline is appended here, so callers pass the line without it.
    return stdin_ >= 0 && writeAll(stdin_, line + "\n");
}

int PropertyServerProcess::stop() {
    // Returns -1 when no child is running: it was never started, the fork failed, or stop already
    // ran. This makes the destructor's call a no-op after an explicit stop.
    if (pid_ <= 0) return -1;
    if (stdin_ >= 0) {
        ::close(stdin_);  // the end of the script: the server stops by itself
        stdin_ = -1;
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    pid_t done = 0;
    // waitpid with WNOHANG returns 0 while the child still runs, so it is polled every 10 ms for
    // up to 15 s.
    while ((done = ::waitpid(pid_, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (done == 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return -1;
    }
    pid_ = -1;
    // An exit by signal yields -1, the same value as a kill.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string PropertyServerProcess::error() const {
    std::ifstream in(folder_ + "/server.stderr");
    // Combines the recorded reason with whatever the child wrote to server.stderr, which may be
    // nothing.
    return error_ + ": " + std::string(std::istreambuf_iterator<char>(in), {});
}

void PropertyServerProcess::readLog() {
    std::ifstream in(logPath_, std::ios::binary);
    if (!in) return;
    // logOffset_ counts the bytes already consumed, so each call reads only what the server
    // appended since the last one.
    in.seekg(static_cast<std::streamoff>(logOffset_));
    std::string fresh(std::istreambuf_iterator<char>(in), {});
    logOffset_ += fresh.size();
    // The last line may still be half written, so only text up to the last newline is parsed. For
    // a new tail "A\nB", "A" is parsed and "B" stays in partialLine_ until its newline arrives.
    partialLine_ += fresh;
    std::size_t start = 0;
    for (std::size_t end; (end = partialLine_.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = partialLine_.substr(start, end - start);
        JSONValue record = parseJSONString(line.c_str());
        // Lines that do not parse to a JSON object are skipped.
        if (!record.isObject()) continue;
        const std::string event = text(record.objectValue, "event");
        // A close record is noted even though it is not a frame; waitClosed searches this list.
        if (event == "close") closed_.push_back(static_cast<int>(number(record.objectValue, "conn")));
        if (event != "frame") continue;
        const JSONValue* message = member(record.objectValue, "frame");
        if (!message || !message->isObject()) continue;  // raw bytes sent by the script
        Frame frame;
        frame.connection = static_cast<int>(number(record.objectValue, "conn"));
        frame.transport = text(record.objectValue, "transport");
        frame.direction = text(record.objectValue, "dir");
        frame.length = number(record.objectValue, "length");
        frame.message = message->objectValue;
        frames_.push_back(std::move(frame));
    }
    // Drops the parsed lines and keeps only the unfinished tail.
    partialLine_.erase(0, start);
}

std::vector<PropertyServerProcess::Frame> PropertyServerProcess::frames() {
    readLog();
    // Returns a copy of everything parsed so far.
    return frames_;
}

std::size_t PropertyServerProcess::frameCount(const std::string& direction) {
    readLog();
    std::size_t count = 0;
    // The comparison adds 0 or 1.
    for (const auto& f : frames_) count += f.direction == direction;
    return count;
}

std::optional<PropertyServerProcess::Frame> PropertyServerProcess::waitFrame(
    const std::function<bool(const JSONObject&)>& wanted, std::size_t since, std::chrono::milliseconds timeout,
    const std::string& direction) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // The deadline is checked before reading, so after it has passed the log is still read
        // once more before giving up.
        const bool lastLook = std::chrono::steady_clock::now() >= deadline;
        readLog();
        std::size_t index = 0;
        for (const auto& f : frames_) {
            if (f.direction != direction) continue;
            // index counts only frames in the wanted direction. With since 2, the first two such
            // frames are skipped even if they match.
            if (index++ >= since && wanted(f.message)) return f;
        }
        if (lastLook) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool PropertyServerProcess::waitClosed(int connection, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        readLog();
        // Connection numbers are compared with the "conn" field of close records.
        if (std::find(closed_.begin(), closed_.end(), connection) != closed_.end()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
