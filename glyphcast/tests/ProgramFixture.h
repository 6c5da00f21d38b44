#pragma once

// Runs the glyphcast program in a printer root of its own and reads what it wrote.

#include "PngPage.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace glyphcast::program_test {

using printing::testing::PngPage;
namespace fs = std::filesystem;

struct ProgramRun {
    int exitCode = -1;
    std::string errors;
    long peakKiB = 0;  // the program's largest resident set, when asked for
};

// Starts the program and writes its largest resident set (KiB) to the file named first. A child's
// own figure would count what this test held when it spawned it.
constexpr const char* kPeakOf =
    "import resource, subprocess, sys\n"
    "code = subprocess.call(sys.argv[2:])\n"
    "open(sys.argv[1], 'w').write(str(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss))\n"
    "sys.exit(code)\n";

class GlyphcastProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("glyphcast-test-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(root());
        fs::create_directories(work());
        env_["PRINTER_ROOT"] = root().string();
        env_["GLYPHCAST_OUT"] = out().string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path root() const { return dir_ / "root"; }
    fs::path out() const { return dir_ / "out"; }
    fs::path work() const { return dir_ / "work"; }

    fs::path write(const std::string& name, const std::string& text) {
        const fs::path file = work() / name;
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

    // Runs the program in the work folder with the given arguments.
    ProgramRun run(const std::vector<std::string>& args, bool measurePeak = false) {
        std::vector<std::string> envText;
        for (char** e = environ; *e; ++e) {
            const std::string entry(*e);
            const auto name = entry.substr(0, entry.find('='));
            if (!env_.count(name) && name.rfind("GLYPHCAST_", 0) != 0) envText.push_back(entry);
        }
        for (const auto& [k, v] : env_) envText.push_back(k + "=" + v);
        std::vector<char*> envp, argv;
        for (auto& e : envText) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string program = PRINTER_BINARY_DIR "/bin/glyphcast";
        std::string python = "/usr/bin/python3", dashC = "-c", peakOf = kPeakOf, peakFile = (dir_ / "peak").string();
        if (measurePeak) {
            for (std::string* a : {&python, &dashC, &peakOf, &peakFile}) argv.push_back(a->data());
        }
        argv.push_back(program.data());
        std::vector<std::string> copies(args);
        for (auto& a : copies) argv.push_back(a.data());
        argv.push_back(nullptr);

        const fs::path errors = dir_ / "stderr.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, work().c_str());
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = 0;
        ProgramRun result;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
            int status = 0;
            waitpid(pid, &status, 0);
            if (measurePeak) std::ifstream(dir_ / "peak") >> result.peakKiB;
            result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        posix_spawn_file_actions_destroy(&actions);
        keepJobs();
        std::stringstream text;
        text << std::ifstream(errors).rdbuf();
        result.errors = text.str();
        return result;
    }

    // With GLYPHCAST_TEST_JOBS set, the PNG jobs of every run are copied to
    // $GLYPHCAST_TEST_JOBS/<test>/<run>/, so that bench/labels/png-jobs can compare two builds' jobs.
    void keepJobs() {
        const char* keep = std::getenv("GLYPHCAST_TEST_JOBS");
        if (keep == nullptr || *keep == 0) return;
        const fs::path to =
            fs::path(keep) / ::testing::UnitTest::GetInstance()->current_test_info()->name() / std::to_string(++runs_);
        fs::create_directories(to);
        for (const fs::path& job : jobs())
            fs::copy_file(job, to / job.filename(), fs::copy_options::overwrite_existing);
    }

    std::vector<fs::path> jobs(const std::string& extension = ".png") const {
        std::vector<fs::path> files;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(out(), ec))
            if (e.path().extension() == extension) files.push_back(e.path());
        std::sort(files.begin(), files.end());
        return files;
    }

    std::vector<std::uint8_t> storedPrinterData() {
        auto db = registry::Database::open(root() / "registry.db");
        registry::Key key;
        std::vector<std::uint8_t> bytes;
        if (registry::Key::open(db, registry::Hive::LocalMachine, L"Software\\Qel\\YGL", registry::Access::Read, key) ==
            registry::Status::Ok)
            key.queryBinary(L"data", bytes);
        return bytes;
    }

    void writeGraphic(const std::string& name) {
        const fs::path folder = root() / "hard disk" / "graphics";
        fs::create_directories(folder);
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 2, 2);  // black
        cairo_surface_write_to_png(s, (folder / name).c_str());
        cairo_surface_destroy(s);
    }

    fs::path dir_;
    std::map<std::string, std::string> env_;
    int runs_ = 0;
};

}  // namespace glyphcast::program_test
