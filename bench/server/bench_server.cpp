// Server throughput and latency on loopback at 1, 8, 50 and 200 concurrent clients (statistic
// updates, leaderboard reads and logins), for SQLite and PostgreSQL, beside two references
// measured in the same run: the same operations straight on the store (50 threads), and Redis
// ZADD from redis-benchmark at the same client counts (a Redis started here on a free port).
//
// Besides the table, the figures the summary of `make bench` collects are printed one a line:
//     FIGURE <name> <value> <reference> <goal>
// <reference> is the figure the value is measured against ("-" when none), <goal> is "<=N" or
// ">=N" ("-" when none). Names: server_<backend>_p99_ms_<n>c, server_<backend>_ops_per_s_<n>c,
// server_<backend>_per_redis_zadd_<n>c (server operations per second over Redis ZADD per second).
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <latch>
#include <map>
#include <random>
#include <regex>
#include <thread>

#include "client.h"
#include "crypto.h"
#include "hv/server/server.h"
#include "periods.h"
#include "pg_cluster.h"
#include "store.h"

namespace {

using namespace hv::server;
using Clock = std::chrono::steady_clock;

const int kClientCounts[] = {1, 8, 50, 200};
constexpr int kTotalOps = 6000;  // per run, spread over the clients
constexpr int kPlayers = 200;

int opsPerClient(int clients) { return std::max(30, kTotalOps / clients); }

enum class Op { Update, Read, Login };
Op pick(std::mt19937& rng) {
    int r = static_cast<int>(rng() % 10);
    return r < 6 ? Op::Update : r < 9 ? Op::Read : Op::Login;
}

struct Figures {
    double perSecond = 0, p50us = 0, p99us = 0;
    double p99ByOp[3] = {0, 0, 0};  // statistic updates, reads, logins
};
std::map<std::string, Figures> g_figures;

double p99Of(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() * 99 / 100];
}

Figures summarise(std::vector<double>& latenciesUs, double seconds) {
    std::sort(latenciesUs.begin(), latenciesUs.end());
    Figures f;
    f.perSecond = static_cast<double>(latenciesUs.size()) / seconds;
    f.p50us = latenciesUs[latenciesUs.size() / 2];
    f.p99us = latenciesUs[latenciesUs.size() * 99 / 100];
    return f;
}

// Runs `clients` workers of opsPerClient(clients) operations each, released together.
template <class Worker>
Figures runWorkers(Worker&& work, int clients) {
    const int ops = opsPerClient(clients);
    std::vector<std::vector<double>> lat(static_cast<size_t>(clients));
    std::vector<std::vector<double>> byOp[3];
    for (auto& b : byOp) b.resize(static_cast<size_t>(clients));
    std::latch ready(clients + 1);
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i)
        threads.emplace_back([&, i] {
            std::mt19937 rng(static_cast<unsigned>(i + 1));
            auto state = work.prepare(i);
            ready.arrive_and_wait();
            for (int k = 0; k < ops; ++k) {
                Op op = pick(rng);
                auto t0 = Clock::now();
                work.run(state, op, rng);
                const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
                lat[static_cast<size_t>(i)].push_back(us);
                byOp[static_cast<int>(op)][static_cast<size_t>(i)].push_back(us);
            }
        });
    ready.arrive_and_wait();
    auto start = Clock::now();
    for (auto& t : threads) t.join();
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> all;
    for (auto& l : lat) all.insert(all.end(), l.begin(), l.end());
    Figures f = summarise(all, seconds);
    for (int o = 0; o < 3; ++o) {
        std::vector<double> one;
        for (auto& l : byOp[o]) one.insert(one.end(), l.begin(), l.end());
        f.p99ByOp[o] = p99Of(std::move(one));
    }
    return f;
}

std::string g_sqliteDir;
std::string databaseUrl(const std::string& backend) {
    if (backend == "sqlite") {
        static int n = 0;
        return "sqlite:" + g_sqliteDir + "/bench-" + std::to_string(n++) + ".db";
    }
    std::string why;
    auto* cluster = testing::PgCluster::shared(why);
    return cluster ? cluster->createDatabase() : std::string();
}

Settings benchSettings(const std::string& db) {
    Settings s;
    s.port = 0;
    s.db = db;
    s.keepAliveSeconds = 5;
    s.logLevel = LogLevel::Off;
    s.ratePerSecond = 0;
    s.loginPerSecond = 0;
    return s;
}

void report(benchmark::State& state, const std::string& key, const Figures& f) {
    g_figures[key] = f;
    state.counters["ops_per_s"] = f.perSecond;
    state.counters["p50_us"] = f.p50us;
    state.counters["p99_us"] = f.p99us;
    state.counters["p99_update_us"] = f.p99ByOp[0];
    state.counters["p99_read_us"] = f.p99ByOp[1];
    state.counters["p99_login_us"] = f.p99ByOp[2];
}

// Through HTTP: the real server with its sessions, JSON and checks.
void serverWorkload(benchmark::State& state, const std::string& backend) {
    const int clients = static_cast<int>(state.range(0));
    const std::string db = databaseUrl(backend);
    if (db.empty()) {
        state.SkipWithError("no PostgreSQL cluster could be started");
        return;
    }
    auto server = EmbeddedServer::start(benchSettings(db));
    struct Work {
        int port;
        struct State {
            testing::Client client;
            std::string customId;
        };
        State prepare(int i) {
            State s{testing::Client("127.0.0.1", port), fmt::format("bench-{}", i % kPlayers)};
            s.client.login(s.customId);
            return s;
        }
        void run(State& s, Op op, std::mt19937& rng) {
            testing::Reply r;
            if (op == Op::Update)
                r = s.client.post("/v1/statistics/update",
                                  {{"statistics", {{{"statisticName", "PlayerScore"}, {"value", rng() % 100000}}}}});
            else if (op == Op::Read)
                r = s.client.post("/v1/leaderboard", {{"statisticName", "PlayerScore"}, {"maxResultsCount", 50}});
            else
                r = s.client.login(s.customId);
            if (r.status != 200) throw std::runtime_error(fmt::format("request failed: {} {}", r.status, r.raw));
        }
    } work{server->port()};
    Figures f;
    for (auto _ : state) {
        f = runWorkers(work, clients);
        state.SetIterationTime(clients * opsPerClient(clients) / f.perSecond);
    }
    report(state, fmt::format("server/{}/{}", backend, clients), f);
    server->stop();
}

// The same operations straight on the store, from 50 threads.
void storeWorkload(benchmark::State& state, const std::string& backend) {
    const std::string db = databaseUrl(backend);
    if (db.empty()) {
        state.SkipWithError("no PostgreSQL cluster could be started");
        return;
    }
    Store store(db::openDatabase(db), Settings().dbPoolSize);
    store.migrate();
    struct Work {
        Store& store;
        struct State {
            std::string playerId, customId;
        };
        State prepare(int i) {
            State s{"", fmt::format("bench-{}", i % kPlayers)};
            auto t = static_cast<int64_t>(std::time(nullptr)) * 1000;
            auto out = store.login(s.customId, true, crypto::hashToken(crypto::randomToken()), t, t + 86'400'000);
            s.playerId = out->player.id;
            return s;
        }
        void run(State& s, Op op, std::mt19937& rng) {
            const int64_t t = static_cast<int64_t>(std::time(nullptr)) * 1000;
            const int64_t v = periodVersion(ResetPeriod::Weekly, t);
            if (op == Op::Update)
                store.updateStatistic(s.playerId, "PlayerScore", v, static_cast<int64_t>(rng() % 100000), t);
            else if (op == Op::Read)
                benchmark::DoNotOptimize(store.leaderboard("PlayerScore", v, 0, 50));
            else
                store.login(s.customId, false, crypto::hashToken(crypto::randomToken()), t, t + 86'400'000);
        }
    } work{store};
    Figures f;
    for (auto _ : state) {
        f = runWorkers(work, 50);
        state.SetIterationTime(50 * opsPerClient(50) / f.perSecond);
    }
    report(state, "store/" + backend, f);
}

void BM_Store_Sqlite(benchmark::State& s) { storeWorkload(s, "sqlite"); }
void BM_Server_Sqlite(benchmark::State& s) { serverWorkload(s, "sqlite"); }
void BM_Store_Postgres(benchmark::State& s) { storeWorkload(s, "postgresql"); }
void BM_Server_Postgres(benchmark::State& s) { serverWorkload(s, "postgresql"); }

void clientArgs(benchmark::internal::Benchmark* b) {
    for (int n : kClientCounts) b->Arg(n);
}

BENCHMARK(BM_Store_Sqlite)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Server_Sqlite)->Apply(clientArgs)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Store_Postgres)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Server_Postgres)->Apply(clientArgs)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- the Redis reference -------------------------------------------------------------------------

int freePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
}

bool accepting(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    return ok;
}

// Redis ZADD operations per second for each client count; empty when Redis is not installed.
std::map<int, double> redisZadd() {
    std::map<int, double> out;
    if (const char* e = std::getenv("HV_BENCH_REDIS"); e && std::string(e) == "0") return out;  // profiling the server alone
    if (!std::filesystem::exists("/usr/bin/redis-server") || !std::filesystem::exists("/usr/bin/redis-benchmark"))
        return out;
    const int port = freePort();
    pid_t pid = fork();
    if (pid == 0) {
        freopen("/dev/null", "w", stdout);
        const std::string p = std::to_string(port);
        execl("/usr/bin/redis-server", "redis-server", "--port", p.c_str(), "--bind", "127.0.0.1", "--save", "",
              "--appendonly", "no", "--dir", g_sqliteDir.c_str(), nullptr);
        _exit(127);
    }
    for (int i = 0; i < 200 && !accepting(port); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    for (int clients : kClientCounts) {
        std::string cmd = fmt::format("/usr/bin/redis-benchmark -h 127.0.0.1 -p {} -t zadd -c {} -n {} -q 2>/dev/null",
                                      port, clients, clients == 1 ? 20000 : 100000);
        FILE* f = popen(cmd.c_str(), "r");
        if (!f) continue;
        std::string text;
        char buf[512];
        while (fgets(buf, sizeof buf, f)) text += buf;
        pclose(f);
        // "ZADD: 123456.79 requests per second, p50=0.207 msec" (the last figure is the final one)
        std::smatch m;
        std::regex re(R"(ZADD: ([0-9.]+) requests per second)");
        for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
            out[clients] = std::stod((*it)[1]);
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return out;
}

void figure(const std::string& name, double value, const std::string& reference, const std::string& goal) {
    std::printf("FIGURE %s %.3f %s %s\n", name.c_str(), value, reference.c_str(), goal.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    auto dir = std::filesystem::temp_directory_path() / ("hv-bench-server-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    g_sqliteDir = dir.string();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const std::map<int, double> redis = redisZadd();

    std::printf("\nmixed operations: 60%% statistic updates, 30%% top-50 reads, 10%% logins; %d operations a run\n",
                kTotalOps);
    std::printf("%-10s %7s %10s %9s %9s %12s %9s\n", "backend", "clients", "ops/s", "p50 us", "p99 us", "Redis ZADD/s",
                "ratio");
    for (const char* backend : {"sqlite", "postgresql"}) {
        for (int n : kClientCounts) {
            auto s = g_figures.find(fmt::format("server/{}/{}", backend, n));
            if (s == g_figures.end()) {
                std::printf("%-10s %7d  not measured\n", backend, n);
                continue;
            }
            auto r = redis.find(n);
            double ratio = r == redis.end() ? 0 : s->second.perSecond / r->second;
            std::printf("%-10s %7d %10.0f %9.0f %9.0f %12.0f %9.2f\n", backend, n, s->second.perSecond, s->second.p50us,
                        s->second.p99us, r == redis.end() ? 0.0 : r->second, ratio);
        }
        auto b = g_figures.find(std::string("store/") + backend);
        if (b != g_figures.end())
            std::printf("%-10s store, 50 threads: %8.0f ops/s (p99 %6.0f us)\n", backend, b->second.perSecond,
                        b->second.p99us);
    }
    std::printf("\n");
    for (const char* backend : {"sqlite", "postgresql"}) {
        const std::string shortName = std::string(backend) == "sqlite" ? "sqlite" : "postgresql";
        for (int n : kClientCounts) {
            auto s = g_figures.find(fmt::format("server/{}/{}", backend, n));
            if (s == g_figures.end()) continue;
            const bool headline = n == 50;
            figure(fmt::format("server_{}_p99_ms_{}c", shortName, n), s->second.p99us / 1000.0, "-",
                   headline && shortName == "sqlite" ? "<=5" : "-");
            figure(fmt::format("server_{}_ops_per_s_{}c", shortName, n), s->second.perSecond, "-", "-");
            if (auto r = redis.find(n); r != redis.end())
                figure(fmt::format("server_{}_per_redis_zadd_{}c", shortName, n), s->second.perSecond / r->second,
                       fmt::format("{:.0f}", r->second),
                       headline ? (shortName == "sqlite" ? ">=0.3" : ">=0.5") : "-");
        }
    }
    if (redis.empty()) std::printf("(Redis not installed: no reference figures; see scripts/packages.txt)\n");
    std::filesystem::remove_all(dir);
    return 0;
}
