#pragma once
// One running instance of the program per printer: a later start asks the running one to bring
// its window to the front, says so on stderr and ends. The printer is its printer root, so programs
// on different roots (tests side by side) do not see each other.
//
// The claim is a lock (a record lock on a file, which the system releases when the holder ends, also
// when it crashes); the request to come to the front goes over a local socket beside it. Both lie
// in a folder that only the user can reach, made owner-only whatever the umask: below
// $XDG_RUNTIME_DIR when it is set (one folder per printer root), else below the printer root. The
// claim is only a Skiffpane's: a lock file that nobody holds, or that a process other than a
// Skiffpane holds, is stale and taken over. Where the lock cannot be made (a read-only printer root
// without $XDG_RUNTIME_DIR) the program says so and runs without it.
//
// Threading contract: made and used on the program's main thread; listen needs the Qt application.

#include <QLocalServer>
#include <QString>
#include <sys/types.h>
#include <functional>
#include <memory>
#include <string>

namespace skiffpane {

// The folder of the program's lock ("lock") and socket ("socket") for the printer root.
std::string instanceFolder(const QString& programName);

class SingleInstance {
public:
    explicit SingleInstance(const QString& programName);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this process is to run: it holds the lock, or no lock could be made. False when
    // another Skiffpane runs for the printer root, which has been asked to come to the front.
    bool acquire();
    // Calls `toFront` on the application's thread whenever a later start asks for it.
    bool listen(std::function<void()> toFront);

private:
    enum class Claim { Taken, Held, Again, Failed };
    // One attempt: `holder` is the Skiffpane that holds the claim when it is Held, `why` says what
    // failed when it is Failed.
    Claim claim(pid_t& holder, std::string& why);

    std::string name_;     // "Skiffpane"
    std::string program_;  // "skiffpane", as its messages begin
    std::string folder_;
    std::string lockPath_;
    QString socketPath_;
    int lock_ = -1;
    std::unique_ptr<QLocalServer> server_;
};

// Brings the program's visible windows to the front.
void raiseWindows();

}  // namespace skiffpane
