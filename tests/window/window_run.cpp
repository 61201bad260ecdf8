#include "window/window_run.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "child_process.h"
#include "window/x_input.h"

namespace sw::test {
namespace fs = std::filesystem;
namespace {

bool onPath(const char* exe, std::string& found) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string d;
    while (std::getline(dirs, d, ':')) {
        fs::path p = fs::path(d.empty() ? "." : d) / exe;
        if (::access(p.c_str(), X_OK) == 0) {
            found = p.string();
            return true;
        }
    }
    return false;
}

// The environment for the game: ours without display or game switches, plus `extra`.
std::vector<std::string> childEnv(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string s = *e;
        if (s.rfind("DISPLAY=", 0) == 0 || s.rfind("SDL_VIDEODRIVER=", 0) == 0 || s.rfind("STUNTWAY_", 0) == 0 ||
            s.rfind("ASAN_OPTIONS=", 0) == 0)
            continue;
        env.push_back(s);
    }
    // Graphics drivers keep allocations until exit; that is not the game leaking.
    const char* asan = std::getenv("ASAN_OPTIONS");
    env.push_back(std::string("ASAN_OPTIONS=") + (asan && *asan ? std::string(asan) + ":" : "") + "detect_leaks=0");
    // ctest runs several window tests at once; llvmpipe would start a rasteriser thread per
    // core in each of them and the machine would spend its time switching between them.
    if (!std::getenv("LP_NUM_THREADS")) env.push_back("LP_NUM_THREADS=2");
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

int waitFor(pid_t pid, int timeoutSeconds, bool& timedOut) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    timedOut = false;
    for (;;) {
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) break;
        if (r < 0 && errno != EINTR) return -1;
        if (std::chrono::steady_clock::now() > deadline) {
            timedOut = true;
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string classicLevelStart(int slot) {
    return "launch\nset MainMenu.mode1 true\nset MainMenu.levelNum " + std::to_string(slot) +
           "\nload \"gameplay 1\"\nframes 2\npress StartingCams.Skip\n"
           "wait until state Playing timeout 60\n";
}

::testing::AssertionResult playHeadless(const fs::path& script, const fs::path& data) {
    const std::string cmd = gameBinary().string() + " --headless --script " + script.string() +
                            " --data " + data.string() + " >/dev/null 2>&1";
    if (std::system(cmd.c_str()) == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << cmd;
}

fs::path gameBinary() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    fs::path game = self.parent_path().parent_path() / "stuntway";
    return fs::exists(game) ? game : fs::path();
}

bool buildHasWindow() {
    fs::path game = gameBinary();
    if (game.empty()) return false;
    std::ifstream cache(game.parent_path() / "CMakeCache.txt");
    std::string line;
    while (std::getline(cache, line))
        if (line.rfind("STUNTWAY_WINDOW:", 0) == 0) return line.find("=ON") != std::string::npos;
    return false;
}

std::optional<std::string> TestDisplay::acquire(std::string& why) {
    if (!name_.empty()) return name_;
    std::string xvfb;
    if (onPath("Xvfb", xvfb)) {
        int fds[2];
        if (::pipe(fds) != 0) {
            why = "pipe failed";
            return std::nullopt;
        }
        std::string fd = std::to_string(fds[1]);
        int rc = 0;
        pid_t pid = test::spawnProgram(
            {xvfb, "-displayfd", fd, "-screen", "0", "1280x720x24", "-nolisten", "tcp", "-noreset"},
            {{}, {}, {}, fds[0]}, rc);
        ::close(fds[1]);
        if (rc == 0) {
            // Xvfb writes the display number it took once it accepts connections.
            std::string number;
            pollfd p{fds[0], POLLIN, 0};
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (std::chrono::steady_clock::now() < deadline && number.find('\n') == std::string::npos) {
                if (::poll(&p, 1, 200) <= 0) continue;
                char buf[32];
                ssize_t n = ::read(fds[0], buf, sizeof buf);
                if (n <= 0) break;
                number.append(buf, static_cast<std::size_t>(n));
            }
            ::close(fds[0]);
            if (number.find('\n') != std::string::npos) {
                xvfb_ = pid;
                name_ = ":" + number.substr(0, number.find('\n'));
                return name_;
            }
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            why = "Xvfb did not start";
        } else {
            ::close(fds[0]);
            why = "Xvfb could not be run";
        }
    }
    if (const char* d = std::getenv("DISPLAY"); d && *d) {
        name_ = d;
        return name_;
    }
    if (why.empty()) why = "neither Xvfb nor a DISPLAY";
    return std::nullopt;
}

void TestDisplay::release() {
    if (xvfb_ > 0) {
        ::kill(xvfb_, SIGTERM);
        ::waitpid(xvfb_, nullptr, 0);
    }
    xvfb_ = 0;
    name_.clear();
}

WindowedGame::WindowedGame(const std::string& display, const fs::path& folder, std::vector<std::string> args,
                           const std::vector<Screen>& screens, const std::vector<std::string>& extraEnv,
                           const std::vector<std::string>& where)
    : folder_(folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    {
        std::ofstream list(folder / "shots.txt");
        for (const Screen& s : screens) list << s.name << ' ' << s.hold << ' ' << s.condition << '\n';
        for (const std::string& w : where) list << "where " << w << '\n';
    }
    fs::path game = gameBinary();
    args.insert(args.begin(), game.string());
    std::vector<std::string> extra = {"DISPLAY=" + display, "STUNTWAY_SHOTS=" + (folder / "shots.txt").string()};
    // The fixed step unless the test asks otherwise (the first of two settings would win).
    bool ownStep = false;
    for (const std::string& e : extraEnv) ownStep = ownStep || e.rfind("STUNTWAY_FIXED_STEP=", 0) == 0;
    if (!ownStep) extra.push_back("STUNTWAY_FIXED_STEP=1");
    extra.insert(extra.end(), extraEnv.begin(), extraEnv.end());
    int rc = 0;
    pid_ = test::spawnProgram(std::move(args), {folder / "stdout.txt", folder / "stderr.txt", childEnv(extra), -1}, rc);
    if (rc != 0) {
        pid_ = 0;
        startError_ = "cannot start " + game.string() + ": " + std::strerror(rc);
    }
}

WindowedGame::~WindowedGame() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

bool WindowedGame::waitForShot(const std::string& name, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    const std::string mark = "shot " + name + " ";
    while (std::chrono::steady_clock::now() < deadline) {
        if (readText(folder_ / "shots_report.txt").find(mark) != std::string::npos) return true;
        // Ended? Look without reaping it, so finish() still gets its exit code.
        siginfo_t info{};
        if (pid_ <= 0 || (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_))
            return readText(folder_ / "shots_report.txt").find(mark) != std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

std::optional<std::array<int, 2>> WindowedGame::centreOf(const std::string& object) const {
    auto r = rectOf(object);
    if (!r) return std::nullopt;
    return std::array<int, 2>{static_cast<int>(((*r)[0] + (*r)[2]) / 2), static_cast<int>(((*r)[1] + (*r)[3]) / 2)};
}

std::optional<std::array<double, 4>> WindowedGame::rectOf(const std::string& object) const {
    std::istringstream report(readText(folder_ / "shots_report.txt"));
    std::string line;
    std::optional<std::array<double, 4>> found;
    while (std::getline(report, line)) {
        std::istringstream w(line);
        std::string kind, name;
        double l = 0, t = 0, r = 0, b = 0;
        if (w >> kind >> name >> l >> t >> r >> b && kind == "where" && name == object)
            found = std::array<double, 4>{l, t, r, b};
    }
    return found;
}

GameRun WindowedGame::finish(int timeoutSeconds) {
    GameRun run;
    if (!startError_.empty()) {
        run.err = startError_;
        return run;
    }
    run.exitCode = waitFor(pid_, timeoutSeconds, run.timedOut);
    pid_ = 0;
    run.err = readText(folder_ / "stderr.txt");
    std::istringstream report(readText(folder_ / "shots_report.txt"));
    std::string line;
    while (std::getline(report, line)) {
        std::istringstream w(line);
        std::string kind, name;
        w >> kind >> name;
        if (kind == "shot") run.shots[name] = line;
        else if (kind == "frames") run.frames.push_back(line);
        else if (kind == "end") run.end = line;
    }
    return run;
}

GameRun runWindowed(const std::string& display, const fs::path& folder, std::vector<std::string> args,
                    const std::vector<Screen>& screens, int timeoutSeconds, const std::vector<std::string>& extraEnv) {
    WindowedGame game(display, folder, std::move(args), screens, extraEnv);
    return game.finish(timeoutSeconds);
}

WindowTest::WindowTest(Input input) : input_(input) {}
WindowTest::~WindowTest() = default;

void WindowTest::SetUp() {
    if (gameBinary().empty()) GTEST_SKIP() << "no game binary next to the tests";
    if (!buildHasWindow()) GTEST_SKIP() << "this build has no window (STUNTWAY_WINDOW=OFF)";
    std::string why;
    auto d = TestDisplay::acquire(why);
    if (!d) GTEST_SKIP() << "no X server: " << why;
    display = *d;
    folder = gameBinary().parent_path() / "window_shots" /
             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    if (input_ == Input::needed) openInput();
}

bool WindowTest::openInput() {
    std::string why;
    x = XInput::open(display, why);
    if (!x) [&] { GTEST_SKIP() << "no synthetic input: " << why; }();
    return x != nullptr;
}

fs::path WindowTest::script(const std::string& name, const std::string& text) const {
    fs::create_directories(folder.parent_path());
    fs::path p = folder.parent_path() / (name + ".script");
    std::ofstream(p) << text;
    return p;
}

std::vector<std::string> WindowTest::scriptArgs(const fs::path& scriptFile) const {
    return {"--script", scriptFile.string(), "--data", (folder / "data").string()};
}

fs::path WindowTest::copyGameData(const std::string& name, const std::string& firstClassic) const {
    const fs::path data = folder.parent_path() / name;
    fs::remove_all(data);
    fs::create_directories(data.parent_path());
    fs::copy(fs::canonical(gameBinary().parent_path() / "data"), data, fs::copy_options::recursive);
    if (!firstClassic.empty()) {
        const fs::path indexFile = data / "levels" / "index.json";
        nlohmann::json index = nlohmann::json::parse(readText(indexFile));
        index["classic"][0] = firstClassic;
        std::ofstream(indexFile, std::ios::trunc) << index.dump();
    }
    return data;
}

}  // namespace sw::test
