// Server throughput and latency at 50 concurrent clients on loopback (statistic updates,
// leaderboard reads and logins), beside the bare store operations of the same workload in the
// same run: the ratio between the two is the cost of HTTP, JSON, sessions and checks.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <latch>
#include <map>
#include <random>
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

constexpr int kClients = 50;
constexpr int kOpsPerClient = 200;
constexpr int kPlayers = 200;

enum class Op { Update, Read, Login };
Op pick(std::mt19937& rng) {
    int r = static_cast<int>(rng() % 10);
    return r < 6 ? Op::Update : r < 9 ? Op::Read : Op::Login;
}

struct Figures {
    double perSecond = 0, p50us = 0, p99us = 0;
};
std::map<std::string, Figures> g_figures;

Figures summarise(std::vector<double>& latenciesUs, double seconds) {
    std::sort(latenciesUs.begin(), latenciesUs.end());
    Figures f;
    f.perSecond = static_cast<double>(latenciesUs.size()) / seconds;
    f.p50us = latenciesUs[latenciesUs.size() / 2];
    f.p99us = latenciesUs[latenciesUs.size() * 99 / 100];
    return f;
}

// Runs kClients workers of kOpsPerClient operations each, released together.
template <class Worker>
Figures runWorkers(Worker&& work) {
    std::vector<std::vector<double>> lat(kClients);
    std::latch ready(kClients + 1);
    std::vector<std::thread> threads;
    for (int i = 0; i < kClients; ++i)
        threads.emplace_back([&, i] {
            std::mt19937 rng(static_cast<unsigned>(i + 1));
            auto state = work.prepare(i);
            ready.arrive_and_wait();
            for (int k = 0; k < kOpsPerClient; ++k) {
                Op op = pick(rng);
                auto t0 = Clock::now();
                work.run(state, op, rng);
                lat[i].push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
            }
        });
    ready.arrive_and_wait();
    auto start = Clock::now();
    for (auto& t : threads) t.join();
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> all;
    for (auto& l : lat) all.insert(all.end(), l.begin(), l.end());
    return summarise(all, seconds);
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
    s.threads = 64;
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
}

// Through HTTP: the real server with its sessions, JSON and checks.
void serverWorkload(benchmark::State& state, const std::string& backend) {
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
        f = runWorkers(work);
        state.SetIterationTime(kClients * kOpsPerClient / f.perSecond);
    }
    report(state, "server/" + backend, f);
    server->stop();
}

// The same operations straight on the store, from as many threads.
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
        f = runWorkers(work);
        state.SetIterationTime(kClients * kOpsPerClient / f.perSecond);
    }
    report(state, "store/" + backend, f);
}

void BM_Store_Sqlite(benchmark::State& s) { storeWorkload(s, "sqlite"); }
void BM_Server_Sqlite(benchmark::State& s) { serverWorkload(s, "sqlite"); }
void BM_Store_Postgres(benchmark::State& s) { storeWorkload(s, "postgresql"); }
void BM_Server_Postgres(benchmark::State& s) { serverWorkload(s, "postgresql"); }

BENCHMARK(BM_Store_Sqlite)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Server_Sqlite)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Store_Postgres)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Server_Postgres)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    auto dir = std::filesystem::temp_directory_path() / ("hv-bench-server-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    g_sqliteDir = dir.string();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n%d clients x %d operations (60%% statistic updates, 30%% top-50 reads, 10%% logins)\n", kClients,
                kOpsPerClient);
    for (const char* backend : {"sqlite", "postgresql"}) {
        auto s = g_figures.find(std::string("server/") + backend), b = g_figures.find(std::string("store/") + backend);
        if (s == g_figures.end() || b == g_figures.end()) {
            std::printf("%-10s  not measured\n", backend);
            continue;
        }
        std::printf("%-10s  server %8.0f ops/s (p50 %6.0f us, p99 %6.0f us)  store %8.0f ops/s (p99 %6.0f us)  "
                    "server/store throughput ratio %.2f\n",
                    backend, s->second.perSecond, s->second.p50us, s->second.p99us, b->second.perSecond,
                    b->second.p99us, s->second.perSecond / b->second.perSecond);
    }
    std::filesystem::remove_all(dir);
    return 0;
}
