// Play-session soak: thousands of random sessions of the real game, headless, in parallel
// processes. Each slot has its own data folder, carried over from one of its sessions to the next;
// a session plays 1 to 5 minutes of game time with the random player (--monkey) or the built-in
// one (--autoplay), random video outcomes and calendar days, and a share of the sessions is killed
// with SIGKILL at a random moment and the next one restarted on the same folder.
//
// After every session the folder is checked the way the next start reads it: the preferences open
// without their integrity check moving them aside, the collection (cat.vac or its backup) prints
// (--print-collection), the saved level never went backwards except by the wrap past the last
// level, no completed picture was lost, and the coins equal the balance the previous session left
// plus the awards and spends this one logged ("Coins: award of ..." / "spend of ...", each logged
// before its store, so a killed session may end on either balance of its last line). Any warning
// or error in a session's log is a failure too (the first start's missing save file excepted).
//
// Counted: crashes (a session ended by a signal it was not sent, or an exit code other than 0 and
// the invariant code 5), hangs (a session past its wall-time limit), invariant failures (exit code
// 5 or a failed check). Printed: the table and the crash-free rate with its 95% Wilson lower bound.
// Target: 0 crashes, 0 hangs, 0 invariant failures; the crash-free goal is a lower bound above
// 99.95%, which a clean run reaches from 7,680 sessions on (6,000 clean sessions give 99.936%).
//
// Before each session the free space of the file system holding the folders is checked: below
// the limit no further session starts (the running ones finish), the soak says why and exits
// with code 3 after its table, so a full disk never shows up as failed saves and broken
// invariants. The sessions run are judged as usual.
//
// Usage: bench_play_soak [--sessions N] [--jobs J] [--seed S] [--dir FOLDER] [--min-seconds A]
//                        [--max-seconds B] [--kill-share P] [--hang-seconds H] [--budget-seconds W]
//                        [--min-free-mb M] [--binary PATH]
//        (defaults: 6000 sessions, min(5, cores) jobs, 60 to 300 s of game time, 0.2 killed, a hang
//        past 120 s of wall time, 1024 MB free at least; with a budget no session starts after W
//        seconds)

#include "engine/Debug.h"
#include "engine/PrefsStore.h"
#include "level/XMLLoader.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kInvariantExit = 5;
constexpr int kLowDiskExit = 3; // stopped early for want of free space, nothing else wrong

struct Options {
    long sessions = 6000;
    int jobs = static_cast<int>(std::min(5u, std::max(1u, std::thread::hardware_concurrency())));
    unsigned seed = 1;
    fs::path folder;
    double minSeconds = 60.0;
    double maxSeconds = 300.0;
    double killShare = 0.2;
    double hangSeconds = 120.0; // wall time past which a session is a hang
    double budgetSeconds = 0.0; // when positive: no session starts after this much wall time
    double minFreeMb = 1024.0;  // free space of the folders' file system below which no session starts
    std::string binary = BEADLOOM_BINARY;
};

std::optional<Options> Parse(int argc, char** argv) {
    Options o;
    o.folder = fs::temp_directory_path() / ("beadloom_play_soak_" + std::to_string(::getpid()));
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (v == nullptr) {
            std::fprintf(stderr, "option %s needs a value\n", a.c_str());
            return std::nullopt;
        }
        ++i;
        if (a == "--sessions") {
            o.sessions = std::strtol(v, nullptr, 10);
        } else if (a == "--jobs") {
            o.jobs = static_cast<int>(std::strtol(v, nullptr, 10));
        } else if (a == "--seed") {
            o.seed = static_cast<unsigned>(std::strtoul(v, nullptr, 10));
        } else if (a == "--dir") {
            o.folder = v;
        } else if (a == "--min-seconds") {
            o.minSeconds = std::strtod(v, nullptr);
        } else if (a == "--max-seconds") {
            o.maxSeconds = std::strtod(v, nullptr);
        } else if (a == "--kill-share") {
            o.killShare = std::strtod(v, nullptr);
        } else if (a == "--hang-seconds") {
            o.hangSeconds = std::strtod(v, nullptr);
        } else if (a == "--budget-seconds") {
            o.budgetSeconds = std::strtod(v, nullptr);
        } else if (a == "--min-free-mb") {
            o.minFreeMb = std::strtod(v, nullptr);
        } else if (a == "--binary") {
            o.binary = v;
        } else {
            std::fprintf(stderr,
                         "usage: %s [--sessions N] [--jobs J] [--seed S] [--dir FOLDER] [--min-seconds A] "
                         "[--max-seconds B] [--kill-share P] [--hang-seconds H] [--budget-seconds W] "
                         "[--min-free-mb M] [--binary PATH]\n",
                         argv[0]);
            return std::nullopt;
        }
    }
    if (o.sessions <= 0 || o.jobs <= 0 || !(o.minSeconds > 0.0) || o.maxSeconds < o.minSeconds ||
        !(o.killShare >= 0.0 && o.killShare <= 1.0) || !(o.minFreeMb >= 0.0)) {
        std::fprintf(stderr,
                     "bad counts: sessions and jobs positive, 0 < min <= max seconds, 0 <= kill share "
                     "<= 1, free megabytes not negative\n");
        return std::nullopt;
    }
    return o;
}

// What a slot's folder held after its last session.
struct Saved {
    int level = 1;
    long long coins = 0;
    int completed = 0;
    bool collectionSaved = false; // cat.vac has been written once
};

struct Session {
    long number = 0;
    pid_t pid = -1;
    Clock::time_point started;
    std::optional<Clock::time_point> killAt;
    bool killed = false;
    bool hung = false;
    std::vector<std::string> args;
    fs::path log;
};

struct Slot {
    fs::path data;
    fs::path work; // logs and reports, outside the data folder
    Saved saved;
    long sessions = 0;
    int clockHours = 0; // the calendar's clock of the next session: hours after the soak's base
    std::mt19937 random;
    std::optional<Session> running;
};

struct Tally {
    long run = 0, killed = 0, crashes = 0, hangs = 0, invariantFailures = 0;
    long monkey = 0, autoplay = 0;
};

pid_t Spawn(const std::vector<std::string>& args, const fs::path& out, const fs::path& err) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (const auto& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Free space for an unprivileged writer on the file system holding `folder`, in MB; nothing when
// it cannot be told.
std::optional<double> FreeMb(const fs::path& folder) {
    struct statvfs st {};
    if (::statvfs(folder.c_str(), &st) != 0) {
        return std::nullopt;
    }
    return static_cast<double>(st.f_bavail) * static_cast<double>(st.f_frsize) / (1024.0 * 1024.0);
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A log's warnings and errors, less the first start's missing save file.
std::vector<std::string> Problems(const std::string& log, bool collectionSaved) {
    std::vector<std::string> out;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("[warning]") == std::string::npos && line.find("[error]") == std::string::npos) {
            continue;
        }
        if (!collectionSaved && line.find("Save file not found in ") != std::string::npos) {
            continue;
        }
        out.push_back(line);
    }
    return out;
}

class Soak {
public:
    explicit Soak(Options o) : _o(std::move(o)) {}

    int Run();

private:
    // One slot's sessions, one after the other, until the soak has started them all.
    void RunSlot(Slot& slot);
    bool Start(Slot& slot);
    // False once the folders' file system has less free space than the limit (said once).
    bool EnoughDisk(const Slot& slot);
    void Finish(Slot& slot, int status);
    // The folder as the next start reads it; false (with the reasons printed) on a broken one.
    bool CheckFolder(Slot& slot, const Session& s, const std::string& log);
    void Fail(const Session& s, const std::string& what) {
        const std::lock_guard lock(_mutex);
        std::fprintf(stderr, "session %ld (%s): %s\n", s.number, s.log.string().c_str(), what.c_str());
    }

    Options _o;
    std::mutex _mutex; // the tally, the messages and the log capture of a store's open
    std::atomic<long> _next = 0;
    Clock::time_point _start = Clock::now();
    int _levelCount = 0;
    std::chrono::system_clock::time_point _clockBase =
        std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    Tally _t;
    std::atomic<bool> _lowDisk = false;
};

bool Soak::EnoughDisk(const Slot& slot) {
    if (_lowDisk) {
        return false;
    }
    const std::optional<double> free = FreeMb(slot.data);
    if (!free || *free >= _o.minFreeMb) {
        return true; // a file system that cannot tell is not a reason to stop
    }
    if (!_lowDisk.exchange(true)) {
        const std::lock_guard lock(_mutex);
        std::fprintf(stderr,
                     "stopped starting sessions: %.0f MB free on the file system of %s, below the %.0f MB "
                     "the soak keeps (--min-free-mb); not counted as failures\n",
                     *free, slot.data.string().c_str(), _o.minFreeMb);
    }
    return false;
}

bool Soak::Start(Slot& slot) {
    if (!EnoughDisk(slot)) {
        return false;
    }
    Session s;
    s.number = ++_next;
    if (s.number > _o.sessions ||
        (_o.budgetSeconds > 0.0 && Clock::now() - _start > std::chrono::duration<double>(_o.budgetSeconds))) {
        return false;
    }
    std::mt19937& _random = slot.random;
    const bool monkey = std::uniform_real_distribution<double>(0, 1)(_random) < 0.6;
    const double seconds = std::uniform_real_distribution<double>(_o.minSeconds, _o.maxSeconds)(_random);
    const char* fixedDt[] = {"0.016666667", "0.033333333", "0.02"};
    s.args = {_o.binary,
              "--headless",
              monkey ? "--monkey" : "--autoplay",
              "--seed",
              std::to_string(_random()),
              "--seconds",
              std::to_string(seconds),
              "--fixed-dt",
              fixedDt[_random() % 3],
              "--data-dir",
              slot.data.string(),
              "--report",
              (slot.work / "report.json").string()};
    // Video outcomes: loads that fail, slow loads, early closes.
    const double fills[] = {1.0, 1.0, 0.7, 0.3, 0.0};
    s.args.insert(s.args.end(), {"--ad-fill", std::to_string(fills[_random() % 5])});
    s.args.insert(s.args.end(), {"--ad-latency", std::to_string(_random() % 4)});
    if (_random() % 4 == 0) {
        s.args.emplace_back("--ad-early-close");
    }
    // The calendar's clock jumps ahead between sessions (never back: a day is never taken back),
    // by a few hours or a day or more.
    slot.clockHours += static_cast<int>(_random() % 40);
    {
        const auto at = _clockBase + std::chrono::hours(slot.clockHours);
        const std::time_t t = std::chrono::system_clock::to_time_t(at);
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&t));
        s.args.insert(s.args.end(), {"--now", text});
    }
    if (_random() % 20 == 0) {
        s.args.emplace_back("--offline");
    }
    s.log = slot.work / ("session_" + std::to_string(s.number) + ".log");
    fs::remove(slot.work / "report.json");
    s.started = Clock::now();
    if (std::uniform_real_distribution<double>(0, 1)(_random) < _o.killShare) {
        s.killAt = s.started +
                   std::chrono::microseconds(std::uniform_int_distribution<long>(50'000, 3'000'000)(_random));
    }
    s.pid = Spawn(s.args, slot.work / "stdout.txt", s.log);
    {
        const std::lock_guard lock(_mutex);
        (monkey ? _t.monkey : _t.autoplay) += 1;
    }
    ++slot.sessions;
    slot.running = std::move(s);
    return true;
}

bool Soak::CheckFolder(Slot& slot, const Session& s, const std::string& log) {
    bool ok = true;
    for (const std::string& p : Problems(log, slot.saved.collectionSaved)) {
        Fail(s, "logged: " + p);
        ok = false;
    }
    // Preferences: open as the game does; a store that fails its integrity check is moved aside
    // with a warning.
    Saved now = slot.saved;
    std::vector<std::string> storeProblems;
    {
        // One capture at a time: a capture sees every thread's lines.
        const std::lock_guard lock(_mutex);
        engine::LogCapture capture;
        engine::PrefsStore prefs;
        prefs.Open(slot.data / "prefs.sqlite3");
        for (const auto& r : capture.Records()) {
            if (r.level != engine::LogLevel::Info) {
                storeProblems.push_back(r.message);
            }
        }
        now.level = prefs.GetInt("Level", 1);
        if (now.level == _levelCount + 1) {
            now.level = 1; // one past the end reads as the first level
        }
        const auto pending = prefs.GetInt("PendingCoins");
        now.coins = pending ? *pending : prefs.GetInt("Coins", 0);
        prefs.Close();
    }
    for (const std::string& p : storeProblems) {
        Fail(s, "preferences: " + p);
        ok = false;
    }
    // The collection, as the next start loads it.
    const fs::path out = slot.work / "collection.json";
    const fs::path err = slot.work / "collection.log";
    const pid_t printer =
        Spawn({_o.binary, "--print-collection", "--data-dir", slot.data.string()}, out, err);
    int status = 0;
    ::waitpid(printer, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        Fail(s, "--print-collection failed");
        ok = false;
    } else {
        for (const std::string& p : Problems(ReadAll(err), slot.saved.collectionSaved)) {
            Fail(s, "collection: " + p);
            ok = false;
        }
        try {
            const auto doc = nlohmann::json::parse(ReadAll(out));
            now.completed = 0;
            for (const auto& category : doc) {
                for (const auto& picture : category.at("collectionData")) {
                    now.completed += picture.at("isCompleted").get<bool>() ? 1 : 0;
                }
            }
        } catch (const std::exception& e) {
            Fail(s, std::string("the printed collection does not parse: ") + e.what());
            ok = false;
        }
        now.collectionSaved = fs::exists(slot.data / "cat.vac") || slot.saved.collectionSaved;
    }
    if (now.completed < slot.saved.completed) {
        Fail(s, "completed pictures went from " + std::to_string(slot.saved.completed) + " to " +
                    std::to_string(now.completed));
        ok = false;
    }
    // Coins: the ledger of this session's log, from the balance the last one left.
    static const std::regex line(R"(Coins: (award|spend) of (-?\d+) \(balance (-?\d+) -> (-?\d+)\))");
    long long balance = slot.saved.coins;
    long long before = balance;
    int levelAwards = 0;
    std::istringstream lines(log);
    for (std::string l; std::getline(lines, l);) {
        std::smatch m;
        if (!std::regex_search(l, m, line)) {
            continue;
        }
        const long long from = std::stoll(m[3]);
        if (from != balance) {
            Fail(s, "coins: \"" + l + "\" starts from " + m[3].str() + ", not the balance " +
                        std::to_string(balance));
            ok = false;
        }
        levelAwards += l.find(" for a level") != std::string::npos ? 1 : 0;
        before = from;
        balance = std::stoll(m[4]);
    }
    if (now.coins < 0 || (now.coins != balance && !(s.killed && now.coins == before))) {
        Fail(s, "coins: the stored balance is " + std::to_string(now.coins) + ", the log gives " +
                    std::to_string(balance));
        ok = false;
    }
    // The level: forwards, or past the last level back to the start (at most one lap a session).
    if (now.level < slot.saved.level) {
        // A lap needs a level award for every level passed (one more for a kill in between).
        if (_levelCount <= 0 || (_levelCount - slot.saved.level) + now.level > levelAwards + 1) {
            Fail(s, "the saved level went back from " + std::to_string(slot.saved.level) + " to " +
                        std::to_string(now.level));
            ok = false;
        }
    }
    slot.saved = now;
    return ok;
}

void Soak::Finish(Slot& slot, int status) {
    Session s = std::move(*slot.running);
    slot.running.reset();
    const std::string log = ReadAll(s.log);
    bool crashed = false;
    bool broken = false;
    bool killed = false;
    if (s.hung) {
        Fail(s, "hang: still running after " + std::to_string(_o.hangSeconds) + " s");
    } else if (WIFSIGNALED(status)) {
        if (s.killed && WTERMSIG(status) == SIGKILL) {
            killed = true;
        } else {
            crashed = true;
            Fail(s, std::string("crash: ") + strsignal(WTERMSIG(status)));
        }
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == kInvariantExit) {
        broken = true;
        Fail(s, "invariant broken (exit code 5)");
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        crashed = true;
        Fail(s, "exit code " + std::to_string(WEXITSTATUS(status)));
    }
    if (!CheckFolder(slot, s, log)) {
        broken = true;
    }
    {
        const std::lock_guard lock(_mutex);
        ++_t.run;
        _t.killed += killed ? 1 : 0;
        _t.hangs += s.hung ? 1 : 0;
        _t.crashes += crashed ? 1 : 0;
        _t.invariantFailures += broken ? 1 : 0;
        if (_t.run % 500 == 0) {
            std::fprintf(stderr, "... %ld sessions, %ld crashes, %ld hangs, %ld invariant failures\n", _t.run,
                         _t.crashes, _t.hangs, _t.invariantFailures);
        }
    }
    if (!crashed && !broken && !s.hung) {
        fs::remove(s.log);
    } else {
        std::string cmd;
        for (const auto& a : s.args) {
            cmd += a + " ";
        }
        std::fprintf(stderr, "  command: %s\n", cmd.c_str());
    }
}

void Soak::RunSlot(Slot& slot) {
    while (Start(slot)) {
        Session& s = *slot.running;
        int status = 0;
        for (;;) {
            const pid_t done = s.pid > 0 ? ::waitpid(s.pid, &status, WNOHANG) : -1;
            if (done == s.pid || s.pid <= 0) {
                if (s.pid <= 0) {
                    status = 127 << 8; // could not start
                }
                break;
            }
            const auto now = Clock::now();
            if (s.killAt && now >= *s.killAt && !s.killed) {
                s.killed = true;
                ::kill(s.pid, SIGKILL);
            } else if (!s.hung && now - s.started > std::chrono::duration<double>(_o.hangSeconds)) {
                s.hung = true;
                ::kill(s.pid, SIGKILL);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        Finish(slot, status);
    }
}

int Soak::Run() {
    engine::Debug::SetQuiet(true);
    if (beadloom::XMLLoader::LoadLevelsXML(beadloom::XMLLoader::LevelsDocumentName)) {
        _levelCount = beadloom::XMLLoader::ReturnNumberOfLevels();
        beadloom::XMLLoader::Clear();
    }
    fs::remove_all(_o.folder);
    std::vector<Slot> slots(static_cast<size_t>(_o.jobs));
    for (size_t i = 0; i < slots.size(); ++i) {
        slots[i].data = _o.folder / ("slot" + std::to_string(i)) / "data";
        slots[i].work = _o.folder / ("slot" + std::to_string(i));
        fs::create_directories(slots[i].data);
    }
    const auto start = Clock::now();
    _start = start;
    std::vector<std::thread> threads;
    for (size_t i = 0; i < slots.size(); ++i) {
        slots[i].random.seed(_o.seed * 7919u + static_cast<unsigned>(i));
        threads.emplace_back([this, &slot = slots[i]] { RunSlot(slot); });
    }
    for (auto& t : threads) {
        t.join();
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    // The 95% Wilson lower bound of the crash-free rate (none without a session).
    const double n = std::max(1.0, static_cast<double>(_t.run));
    const double p = _t.run == 0 ? 0.0 : (n - static_cast<double>(_t.crashes + _t.hangs)) / n;
    const double z = 1.959963984540054;
    const double lower =
        (p + z * z / (2 * n) - z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n))) / (1 + z * z / n);
    std::printf("play-session soak: %ld sessions (%ld random player, %ld built-in player) in %.0f s on %d "
                "processes, %.0f to %.0f s of game time each, seed %u\n",
                _t.run, _t.monkey, _t.autoplay, wall, _o.jobs, _o.minSeconds, _o.maxSeconds, _o.seed);
    std::printf("| sessions run | killed on purpose | crashes | hangs | invariant failures | crash-free | "
                "95%% lower bound |\n");
    const auto rate = [&](double x) {
        return _t.run == 0 ? std::string("-") : fmt::format("{:.4f}%", 100.0 * x);
    };
    std::printf("| %ld | %ld | %ld | %ld | %ld | %s | %s |\n", _t.run, _t.killed, _t.crashes, _t.hangs,
                _t.invariantFailures, rate(p).c_str(), rate(lower).c_str());
    std::printf("target: 0 crashes, 0 hangs, 0 invariant failures\n");
    const bool met = _t.crashes == 0 && _t.hangs == 0 && _t.invariantFailures == 0;
    std::printf("target %s\n", !met       ? "MISSED"
                               : _lowDisk ? "met by the sessions run, but the soak stopped early"
                                          : "met");
    if (_lowDisk) {
        std::printf("stopped early: %ld of %ld sessions run before the free space fell below %.0f MB\n",
                    _t.run, _o.sessions, _o.minFreeMb);
    }
    // A clean run's bound passes the goal only past z^2 * goal / (1 - goal) sessions (7,680), so
    // the exit code, which the short smoke run shares, depends on the failures alone.
    const double goal = 0.9995;
    std::printf("crash-free goal: lower bound above %.2f%%: %s", 100.0 * goal,
                _t.run > 0 && lower > goal ? "met" : "missed");
    if (lower <= goal && met) {
        std::printf(" (a clean run needs %.0f sessions)", std::ceil(z * z * goal / (1.0 - goal)));
    }
    std::printf("\n");
    if (met) {
        fs::remove_all(_o.folder);
    } else {
        std::printf("folders and logs kept in %s\n", _o.folder.string().c_str());
    }
    if (!met) {
        return 1;
    }
    return _lowDisk ? kLowDiskExit : 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<Options> o = Parse(argc, argv);
    if (!o) {
        return 2;
    }
    return Soak(*o).Run();
}
