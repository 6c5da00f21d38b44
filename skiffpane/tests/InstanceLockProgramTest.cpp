// The program's one-instance lock against locks that others wrote, and a second start.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <QCryptographicHash>
#include <QString>
#include <QSysInfo>
#include <filesystem>
#include <fstream>

#include "skiffpane/app/SingleInstance.h"
#include "skiffpane/app/Startup.h"
#include "skiffpane/tests/ProgramRunSupport.h"

namespace skiffpane {
namespace {

using namespace std::chrono_literals;
using testing::lockHolder;
using testing::modeOf;
using testing::Program;
using testing::waitUntil;

std::string ownFileName() {
    return std::filesystem::read_symlink("/proc/self/exe").filename().string();
}

// A living process that is not Skiffpane (a child of the test), holding a record lock on the file
// when asked, until the object goes.
class ForeignProcess {
public:
    ForeignProcess(const std::string& lockFile, bool holdsIt) {
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            // Only calls that are safe in the child of a process with threads.
            struct flock whole {};
            whole.l_type = F_WRLCK;
            whole.l_whence = SEEK_SET;
            const int fd = holdsIt ? ::open(lockFile.c_str(), O_RDWR | O_CREAT, 0644) : 0;
            if (fd < 0 || (holdsIt && ::fcntl(fd, F_SETLK, &whole) != 0)) ::_exit(1);
            const char one = 1;
            if (::write(ready[1], &one, 1) != 1) ::_exit(1);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char one = 0;
        ready_ = pid_ > 0 && ::read(ready[0], &one, 1) == 1;
        ::close(ready[0]);
    }
    ~ForeignProcess() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    ForeignProcess(const ForeignProcess&) = delete;
    ForeignProcess& operator=(const ForeignProcess&) = delete;

    bool ready() const { return ready_; }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    bool ready_ = false;
};

class InstanceLockProgramTest : public testing::ProgramRunTest {
protected:
    static std::string folder() { return instanceFolder(QString::fromLatin1(kComponentName)); }
    static std::string lockFile() { return folder() + "/lock"; }
};

// A lock that another process wrote never keeps the program from coming up: it takes the claim, in
// a folder only its user reaches, with owner-only modes also under a umask that masks nothing.
TEST_F(InstanceLockProgramTest, ALockThatAnotherProcessWroteIsTakenOver) {
    enum class Planted { WhereEarlierReleasesKeptIt, NamingALivingProcess, HeldByALivingProcess };
    const struct {
        const char* what;
        Planted planted;
        bool runtimeFolder;
    } cases[] = {
        {"in the shared temporary folder, naming a living process", Planted::WhereEarlierReleasesKeptIt, false},
        {"naming a living process, below the printer root", Planted::NamingALivingProcess, false},
        {"held by a living process, below the printer root", Planted::HeldByALivingProcess, false},
        {"held by a living process, below $XDG_RUNTIME_DIR", Planted::HeldByALivingProcess, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.runtimeFolder) useRuntimeFolder();
        std::filesystem::create_directories(folder());
        const bool holds = c.planted == Planted::HeldByALivingProcess;
        ForeignProcess other(lockFile(), holds);
        ASSERT_TRUE(other.ready());
        if (holds) {
            ASSERT_EQ(lockHolder(lockFile()), other.pid());
        }
        const std::string named = std::to_string(other.pid()) + "\n" + ownFileName() + "\n" +
                                  QSysInfo::machineHostName().toStdString() + "\n";
        if (c.planted == Planted::WhereEarlierReleasesKeptIt) {
            const QByteArray key =
                QCryptographicHash::hash(QByteArray::fromStdString(root_.string()), QCryptographicHash::Sha1)
                    .toHex()
                    .left(16);
            std::ofstream(std::filesystem::temp_directory_path() / ("Skiffpane-" + key.toStdString() + ".lock"))
                << named;
        } else if (!holds) {
            std::ofstream(lockFile()) << named;
        }

        const mode_t umask = ::umask(0);
        Program program(output());
        ::umask(umask);
        ASSERT_TRUE(waitUntil([&] { return lockHolder(lockFile()) == program.pid(); })) << text(output());
        // The socket is narrowed just after it is made (its folder keeps others out meanwhile).
        EXPECT_TRUE(waitUntil([&] { return modeOf(folder() + "/socket") == 0600u; }))
            << "socket mode " << std::oct << modeOf(folder() + "/socket") << "\n"
            << text(output());
        EXPECT_EQ(modeOf(folder()), 0700u);
        EXPECT_EQ(modeOf(lockFile()), 0600u);
        closesWithTheScreens(program, output());
        EXPECT_FALSE(std::filesystem::exists(folder()));
    }
}

// A second start for the same printer root defers to the running one and says so; the first runs on.
TEST_F(InstanceLockProgramTest, ASecondStartDefersToTheRunningOneAndSaysSo) {
    useRuntimeFolder();
    Program first(output());
    ASSERT_TRUE(waitUntil([&] { return lockHolder(lockFile()) == first.pid(); })) << text(output());
    const pid_t running = first.pid();

    Program second(output("second.out"));
    EXPECT_EQ(second.wait(30s), 0) << text(output("second.out"));
    EXPECT_NE(text(output("second.out"))
                  .find("skiffpane: Skiffpane already runs for this printer root (process " + std::to_string(running) +
                        "); asked it to come to the front\n"),
              std::string::npos)
        << text(output("second.out"));
    EXPECT_EQ(first.wait(0ms), -1);  // still running
    EXPECT_EQ(lockHolder(lockFile()), running);
    closesWithTheScreens(first, output());
}

}  // namespace
}  // namespace skiffpane
