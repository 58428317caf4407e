// Server throughput and latency on loopback at 1, 8, 50 and 200 concurrent clients (statistic
// updates, leaderboard reads and logins), for SQLite and PostgreSQL, beside two references
// measured in the same run: the same operations straight on the store (50 threads), and Redis
// ZADD from redis-benchmark at the same client counts (a Redis started here on a free port).
// Like redis-benchmark, the clients are lean: each keeps one HTTP/1.1 connection, sends its
// request in one write and reads the whole answer, checking its status (only a login's answer
// is looked into, for the ticket), so that what is measured is the server's work.
// HV_BENCH_REDIS=0 leaves Redis out (for profiling the server alone); HV_BENCH_THREADS=N runs the
// server with N request threads instead of its default.
//
// Besides the table, the figures the summary of `make bench` collects are printed one a line:
//     FIGURE <name> <value> <reference> <goal>
// <reference> is the figure the value is measured against ("-" when none), <goal> is "<=N" or
// ">=N" ("-" when none). Names: server_<backend>_p99_ms_<n>c, server_<backend>_ops_per_s_<n>c,
// server_<backend>_per_redis_zadd_<n>c (server operations per second over Redis ZADD per second).
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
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

// Also used for the benchmark arguments, the Redis runs and the tables in main, whose look-ups
// rely on the same counts.
const int kClientCounts[] = {1, 8, 50, 200};
constexpr int kTotalOps = 20000;  // per run, spread over the clients (enough that one stall of the machine is not the p99)
// Worker i plays as bench-(i % 200). With at most 200 clients each worker has its own player, and
// a run with 8 clients uses only bench-0 to bench-7.
constexpr int kPlayers = 200;

// Splits the total: 20000, 2500, 400 and 100 operations for 1, 8, 50 and 200 clients. The floor of
// 30 would matter only above 666 clients.
int opsPerClient(int clients) { return std::max(30, kTotalOps / clients); }

// The order is also an index, into byOp in runWorkers and into Figures::p99ByOp, so it must match
// the order report() reads.
enum class Op { Update, Read, Login };
Op pick(std::mt19937& rng) {
    // Of the ten values, 0 to 5 are updates, 6 to 8 reads and 9 a login: a mix of 60, 30 and 10
    // percent.
    int r = static_cast<int>(rng() % 10);
    return r < 6 ? Op::Update : r < 9 ? Op::Read : Op::Login;
}

// Latencies are in microseconds; main converts the p99 to milliseconds for its FIGURE lines.
struct Figures {
    double perSecond = 0, p50us = 0, p99us = 0;
    double p99ByOp[3] = {0, 0, 0};  // statistic updates, reads, logins
};
// Filled by report() under keys such as server/sqlite/50 or store/sqlite, and read by main once
// the benchmarks are done. A missing key means that the benchmark was skipped or not selected.
std::map<std::string, Figures> g_figures;

// Takes its argument by value because it sorts it. An operation that was never drawn gives an
// empty list and a result of 0. For 200 samples the index is 198, the second largest.
double p99Of(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() * 99 / 100];
}

// Sorts the caller's vector in place and needs at least one sample, which the minimum of 30
// operations per worker ensures. With 20000 samples the p50 is element 10000 and the p99 element
// 19800.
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
    // One list per worker, with the outer vectors sized before any thread starts. Each thread then
    // appends only to its own lists, so no lock is needed inside the measured loop.
    std::vector<std::vector<double>> lat(static_cast<size_t>(clients));
    std::vector<std::vector<double>> byOp[3];
    for (auto& b : byOp) b.resize(static_cast<size_t>(clients));
    // Counts the workers plus this thread, so nobody passes until all of them are prepared.
    std::latch ready(clients + 1);
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i)
        threads.emplace_back([&, i] {
            // A fixed seed per worker, so each run draws the same sequence of operations and
            // scores.
            std::mt19937 rng(static_cast<unsigned>(i + 1));
            // Connecting and the first login happen before the latch, so they count neither in the
            // latencies nor in the elapsed time.
            auto state = work.prepare(i);
            ready.arrive_and_wait();
            for (int k = 0; k < ops; ++k) {
                // Drawn before the clock is read, so choosing the operation is not part of its
                // latency.
                Op op = pick(rng);
                auto t0 = Clock::now();
                work.run(state, op, rng);
                const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
                lat[static_cast<size_t>(i)].push_back(us);
                byOp[static_cast<int>(op)][static_cast<size_t>(i)].push_back(us);
            }
        });
    // The last arrival releases everyone. The clock is read just after, and stops when the slowest
    // worker has been joined.
    ready.arrive_and_wait();
    auto start = Clock::now();
    for (auto& t : threads) t.join();
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> all;
    for (auto& l : lat) all.insert(all.end(), l.begin(), l.end());
    // The rate is the operations of all workers over the shared elapsed time, not a sum of rates
    // per worker.
    Figures f = summarise(all, seconds);
    for (int o = 0; o < 3; ++o) {
        std::vector<double> one;
        for (auto& l : byOp[o]) one.insert(one.end(), l.begin(), l.end());
        f.p99ByOp[o] = p99Of(std::move(one));
    }
    return f;
}

// One kept-alive HTTP/1.1 connection: a request goes out in one write, the whole answer is read
// (head, then Content-Length bytes of body).
class LeanClient {
public:
    explicit LeanClient(int port) {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd_ < 0 || connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            throw std::runtime_error("cannot connect to the server");
        // Sends small requests at once instead of letting the kernel hold them back to merge them,
        // which would show up as latency.
        int one = 1;
        setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    ~LeanClient() { close(fd_); }
    // The object owns its descriptor; a copy would close the same one twice.
    LeanClient(const LeanClient&) = delete;
    LeanClient& operator=(const LeanClient&) = delete;

    // Returns the answer's status; `body` gets its body.
    int post(std::string_view path, std::string_view ticket, std::string_view json, std::string& body) {
        // The buffer is a member, so its memory is reused from one request to the next.
        out_.clear();
        fmt::format_to(std::back_inserter(out_), "POST {} HTTP/1.1\r\nHost: 127.0.0.1\r\n", path);
        // Login passes no ticket, and the header is then left out.
        if (!ticket.empty()) fmt::format_to(std::back_inserter(out_), "Authorization: Bearer {}\r\n", ticket);
        fmt::format_to(std::back_inserter(out_), "Content-Type: application/json\r\nContent-Length: {}\r\n\r\n{}",
                       json.size(), json);
        // send may take only part of the buffer, so the loop carries on from where it stopped.
        // MSG_NOSIGNAL turns a closed connection into an error return instead of a SIGPIPE that
        // would end the process.
        for (size_t sent = 0; sent < out_.size();) {
            ssize_t n = send(fd_, out_.data() + sent, out_.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) throw std::runtime_error("the server closed the connection");
            sent += static_cast<size_t>(n);
        }
        size_t headEnd;
        while ((headEnd = in_.find("\r\n\r\n")) == std::string::npos) fill();
        // The status digits start after the nine characters of "HTTP/1.1 ".
        const int status = std::atoi(in_.c_str() + 9);  // "HTTP/1.1 200 OK"
        size_t length = 0;
        // Limits the search to the head, so the same text in a body is not taken for the header.
        // The view points into in_, which the next fill() may reallocate, so it is not used after
        // the length has been read.
        const std::string_view head(in_.data(), headEnd);
        for (std::string_view name : {"Content-Length: ", "content-length: "})
            if (auto at = head.find(name); at != std::string_view::npos)
                length = std::strtoul(in_.c_str() + at + name.size(), nullptr, 10);
        while (in_.size() < headEnd + 4 + length) fill();
        body.assign(in_, headEnd + 4, length);
        // Removes just this answer, head, four bytes of blank line and body; bytes that arrived
        // after it stay for the next call.
        in_.erase(0, headEnd + 4 + length);
        return status;
    }

private:
    // Blocks until some bytes arrive and appends them. A result of 0 means the peer has closed,
    // which is an error here because post() calls this only while an answer is incomplete.
    void fill() {
        char buf[65536];
        ssize_t n = recv(fd_, buf, sizeof buf, 0);
        if (n <= 0) throw std::runtime_error("the server closed the connection");
        in_.append(buf, static_cast<size_t>(n));
    }
    int fd_ = -1;
    std::string out_, in_;
};

// Set by main before any benchmark runs. Holds the SQLite files and also serves as the working
// directory of Redis.
std::string g_sqliteDir;
// Gives each call a database of its own (bench-0.db, bench-1.db and so on for SQLite), so no run
// starts with the rows of an earlier one. An empty result means that there is no PostgreSQL
// cluster, and callers skip the benchmark.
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
    // Port 0 lets the system choose a free one; serverWorkload reads the real number back from
    // server->port().
    s.port = 0;
    s.db = db;
    s.keepAliveSeconds = 5;
    if (const char* t = std::getenv("HV_BENCH_THREADS")) s.threads = std::atoi(t);
    s.logLevel = LogLevel::Off;
    s.ratePerSecond = 0;
    s.loginPerSecond = 0;
    return s;
}

// Keeps the figures for main's tables and shows the same values as counters of the benchmark. A
// later call with the same key replaces the earlier figures.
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
    // Nothing is reported after a skip, so main finds no key and prints "not measured".
    if (db.empty()) {
        state.SkipWithError("no PostgreSQL cluster could be started");
        return;
    }
    auto server = EmbeddedServer::start(benchSettings(db));
    // The shape runWorkers expects: prepare(i) returns a worker's private state, and run()
    // performs one operation on it. The port is all that the workers share.
    struct Work {
        int port;
        struct State {
            // Held by pointer because LeanClient cannot be copied, while State is returned by
            // value from prepare().
            std::unique_ptr<LeanClient> client;
            std::string customId, ticket, answer;
        };
        // Any status but 200 throws. In a worker thread nothing catches it, so a failed request
        // ends the program instead of being counted as a quick operation.
        static void check(int status, const std::string& answer) {
            if (status != 200) throw std::runtime_error(fmt::format("request failed: {} {}", status, answer));
        }
        // Used for the first login and for the measured ones alike. Each call replaces the ticket
        // that later updates and reads on this connection send.
        static void login(State& s) {
            const std::string body = fmt::format(R"({{"customId":"{}","createAccount":true}})", s.customId);
            check(s.client->post("/v1/login", "", body, s.answer), s.answer);
            // Finds the ticket by plain search rather than by parsing JSON, to keep the client
            // cheap: from "sessionTicket":"abc" it skips the key and its opening quote and takes
            // what stands before the next quote, abc.
            const std::string key = R"("sessionTicket":")";
            auto at = s.answer.find(key);
            if (at == std::string::npos) throw std::runtime_error("login answer without a ticket: " + s.answer);
            at += key.size();
            s.ticket = s.answer.substr(at, s.answer.find('"', at) - at);
        }
        State prepare(int i) {
            State s{std::make_unique<LeanClient>(port), fmt::format("bench-{}", i % kPlayers), {}, {}};
            login(s);
            return s;
        }
        void run(State& s, Op op, std::mt19937& rng) {
            if (op == Op::Update)
                check(s.client->post("/v1/statistics/update", s.ticket,
                                     fmt::format(R"({{"statistics":[{{"statisticName":"PlayerScore","value":{}}}]}})",
                                                 rng() % 100000),
                                     s.answer),
                      s.answer);
            else if (op == Op::Read)
                check(s.client->post("/v1/leaderboard", s.ticket,
                                     R"({"statisticName":"PlayerScore","maxResultsCount":50})", s.answer),
                      s.answer);
            else
                login(s);
        }
    } work{server->port()};
    Figures f;
    for (auto _ : state) {
        f = runWorkers(work, clients);
        // Operations over operations per second gives back the elapsed seconds: 50 clients x 400
        // operations at 10000 per second is 2 s.
        state.SetIterationTime(clients * opsPerClient(clients) / f.perSecond);
    }
    report(state, fmt::format("server/{}/{}", backend, clients), f);
    // By now the worker threads have been joined and their connections closed along with their
    // states.
    server->stop();
}

// The same operations straight on the store, from 50 threads.
void storeWorkload(benchmark::State& state, const std::string& backend) {
    const std::string db = databaseUrl(backend);
    if (db.empty()) {
        state.SkipWithError("no PostgreSQL cluster could be started");
        return;
    }
    // The pool size comes from a default Settings object, and benchSettings leaves that field
    // alone, so both workloads use the same value.
    Store store(db::openDatabase(db), Settings().dbPoolSize);
    store.migrate();
    // The same prepare and run shape as in serverWorkload, but the workers share one Store and
    // call it directly, with no HTTP or JSON in between.
    struct Work {
        Store& store;
        struct State {
            std::string playerId, customId;
        };
        State prepare(int i) {
            State s{"", fmt::format("bench-{}", i % kPlayers)};
            // Whole seconds turned into milliseconds. The 86,400,000 added below is 24 hours in
            // the same unit.
            auto t = static_cast<int64_t>(std::time(nullptr)) * 1000;
            auto out = store.login(s.customId, true, crypto::hashToken(crypto::randomToken()), t, t + 86'400'000);
            // Statistic updates go by player id, so the one from this login is kept; creating the
            // account here also lets run() log in with the create flag off.
            s.playerId = out->player.id;
            return s;
        }
        void run(State& s, Op op, std::mt19937& rng) {
            const int64_t t = static_cast<int64_t>(std::time(nullptr)) * 1000;
            // Worked out again for each operation, so its cost is part of the measured latency, as
            // are the token and its hash in a login.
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
        // Fifty threads of 400 operations, the same 20000 in total as a server run with 50
        // clients.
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

// Manual time reports the span measured by runWorkers, leaving out the set-up of databases, server
// and connections. One iteration is enough because it already holds 20000 operations.
BENCHMARK(BM_Store_Sqlite)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Server_Sqlite)->Apply(clientArgs)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Store_Postgres)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Server_Postgres)->Apply(clientArgs)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- the Redis reference -------------------------------------------------------------------------

int freePort() {
    // Binds to port 0, asks which port the kernel picked, and closes the socket so that Redis can
    // bind the same number.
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

// Makes one connection attempt and drops it at once; redisZadd() polls with it while Redis starts.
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
        // Only the child's output is redirected, which keeps the Redis log out of the benchmark's
        // tables.
        freopen("/dev/null", "w", stdout);
        const std::string p = std::to_string(port);
        execl("/usr/bin/redis-server", "redis-server", "--port", p.c_str(), "--bind", "127.0.0.1", "--save", "",
              "--appendonly", "no", "--dir", g_sqliteDir.c_str(), nullptr);
        // Reached only when execl fails; without it the child would carry on as a second copy of
        // this benchmark.
        _exit(127);
    }
    // Up to 200 tries with 10 ms between them, about 2 s. If Redis never answers, the runs below
    // yield no matching line and the map stays empty.
    for (int i = 0; i < 200 && !accepting(port); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    for (int clients : kClientCounts) {
        // A single client sends 20000 requests and the larger counts 100000, which keeps the
        // slower single-client run short.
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
        // Each match overwrites the one before, so the last figure in the output is the one that
        // stays. With no match the count gets no entry.
        for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
            out[clients] = std::stod((*it)[1]);
    }
    // Redis is stopped and waited for before returning, so it no longer uses the directory that
    // main deletes at the end.
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return out;
}

void figure(const std::string& name, double value, const std::string& reference, const std::string& goal) {
    std::printf("FIGURE %s %.3f %s %s\n", name.c_str(), value, reference.c_str(), goal.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    // The process id in the name keeps two runs at the same time out of each other's files.
    auto dir = std::filesystem::temp_directory_path() / ("hv-bench-server-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    g_sqliteDir = dir.string();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Redis is measured after the benchmarks have finished, so the two do not compete for the CPU.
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
            // Without a Redis figure the table shows 0 for both the reference and the ratio; the
            // FIGURE lines further down leave the ratio out instead.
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
    // A second pass over the same results, so that the FIGURE lines stand together after the
    // table.
    for (const char* backend : {"sqlite", "postgresql"}) {
        const std::string shortName = std::string(backend) == "sqlite" ? "sqlite" : "postgresql";
        for (int n : kClientCounts) {
            auto s = g_figures.find(fmt::format("server/{}/{}", backend, n));
            if (s == g_figures.end()) continue;
            // Goals are attached only to the runs with 50 clients; the other counts print "-" and
            // are there for comparison.
            const bool headline = n == 50;
            // Microseconds to milliseconds: a p99 of 4200 us prints as 4.200, within the SQLite
            // goal of 5.
            figure(fmt::format("server_{}_p99_ms_{}c", shortName, n), s->second.p99us / 1000.0, "-",
                   headline && shortName == "sqlite" ? "<=5" : "-");
            figure(fmt::format("server_{}_ops_per_s_{}c", shortName, n), s->second.perSecond, "-", "-");
            // Printed only when Redis was measured at this count. For example, 30000 operations
            // against 100000 ZADD per second prints 0.300, with 100000 as the reference.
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
