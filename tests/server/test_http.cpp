// The service around the API: health, world time, realtime-database documents, persistence,
// the embedded start and stop, the process with its flags, signals and log lines.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <sstream>

#include "server_fixture.h"

namespace hv::server::test {
namespace {

// Checks the server from three distances: over HTTP through the fixture, in process through
// EmbeddedServer and the settings parsers, and as a separate process started with fork and exec.
// The fixture tests run once per backend, SQLite and PostgreSQL, and use its server, its settable
// clock and its database, where countRows confirms with SQL what the replies claim. The process
// test learns the port from the child's first output line, sends requests, then SIGTERM, and reads
// the log once the child has exited.
class Http : public ServerTest {};

TEST_P(Http, HealthAndWorldTimeFollowTheServerClock) {
    Client c = client();
    Reply health = c.get("/health");
    EXPECT_EQ(health.status, 200);
    EXPECT_EQ(health.body["status"], "ok");
    EXPECT_EQ(health.body["store"], GetParam() == Backend::Sqlite ? "sqlite" : "postgresql");

    // The 123 ms must show up in datetime's fraction, while unixtime drops them and stays in whole
    // seconds. The leap day also makes a calendar slip visible.
    clock_->set(utcMs(2024, 2, 29, 23, 59, 58) + 123);
    Reply t = c.get("/api/ip");
    ASSERT_EQ(t.status, 200);
    EXPECT_EQ(t.body["datetime"], "2024-02-29T23:59:58.123+00:00");
    EXPECT_TRUE(std::regex_match(t.body["datetime"].get<std::string>(),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d)")));
    EXPECT_EQ(t.body["unixtime"], utcMs(2024, 2, 29, 23, 59, 58) / 1000);
    EXPECT_EQ(t.body["day_of_week"], 4);  // a Thursday
}

TEST_P(Http, RealtimeDatabasePutStoresTheDocumentForItsOwner) {
    Client c = player("device-rtdb");
    // The link comes first because a put under a tag the player's linked account does not carry is
    // answered with 403.
    linkPaymentAccount(c, "hooper");
    const std::string doc = R"({"GamerTag":"hooper","Email":"hooper@example.com"})";
    Reply put = c.put("/rtdb/hooper.json", doc);
    ASSERT_EQ(put.status, 200) << put.raw;
    EXPECT_EQ(put.body, json::parse(doc));
    EXPECT_EQ(c.get("/rtdb/hooper.json").body["Email"], "hooper@example.com");

    // The REST form's "?auth=" carries the ticket too; without one nothing is written.
    Client bare = client();
    // This client holds no ticket of its own, so only the query can identify the player, and the
    // write replaces the document c stored.
    EXPECT_EQ(bare.put("/rtdb/hooper.json?auth=" + c.ticket(), R"({"GamerTag":"hooper","Email":"new@example.com"})").status,
              200);
    EXPECT_EQ(bare.put("/rtdb/nobody.json", doc).status, 401);
    EXPECT_EQ(c.put("/rtdb/hooper.json", "{not json").status, 400);
    EXPECT_EQ(c.get("/rtdb/hooper.json").body["Email"], "new@example.com");
    // One row after two accepted writes: the second replaced the first, and neither refused put
    // added one.
    EXPECT_EQ(countRows("SELECT COUNT(*) FROM documents"), 1);
}

// A document is bound to the gamer tag it is named after: nobody but the player whose linked
// payment account carries the tag can claim it, not even before that player first writes it.
TEST_P(Http, ADocumentBelongsToThePlayerWhoseLinkedAccountCarriesItsTag) {
    Client early = player("device-early");
    Client elsewhere = player("device-elsewhere");
    linkPaymentAccount(elsewhere, "someone_else");
    Client holder = player("device-holder");
    const std::string doc = R"({"GamerTag":"tag_holder","Email":"holder@example.com"})";
    struct Case {
        const char* who;
        Client* client;
    };
    for (Case k : {Case{"a player with no linked account", &early}, Case{"a player linked to another tag", &elsewhere}}) {
        for (const char* path : {"/rtdb/tag_holder.json", "/rtdb/users/tag_holder.json"}) {
            EXPECT_EQ(k.client->put(path, R"({"GamerTag":"tag_holder","Email":"thief@example.com"})").status, 403)
                << k.who << " " << path;
            EXPECT_EQ(k.client->get(path).status, 403) << k.who << " " << path;
        }
    }
    EXPECT_EQ(countRows("SELECT COUNT(*) FROM documents"), 0) << "nothing was claimed";

    linkPaymentAccount(holder, "tag_holder");
    // The holder may read before any write; the body is then JSON null, not a refusal.
    EXPECT_TRUE(holder.get("/rtdb/users/tag_holder.json").body.is_null());
    ASSERT_EQ(holder.put("/rtdb/users/tag_holder.json", doc).status, 200);
    EXPECT_EQ(holder.get("/rtdb/users/tag_holder.json").body["Email"], "holder@example.com");
    EXPECT_EQ(elsewhere.put("/rtdb/users/tag_holder.json", doc).status, 403);
    EXPECT_EQ(elsewhere.get("/rtdb/users/tag_holder.json").status, 403);
    // The holder's own tag is the last segment; a folder named after it does not make a document theirs.
    EXPECT_EQ(holder.put("/rtdb/tag_holder/other.json", doc).status, 403);
}

TEST_P(Http, TheStoreIsCreatedOnFirstStartAndKeptAcrossRestarts) {
    Client c = player("device-keep");
    c.call("addPoint", {{"amount", 33}});
    const std::string id = c.playerId();
    // The settings pass through unchanged, so what is found afterwards can only come from the
    // database.
    restart([](Settings&) {});
    Client again = client();
    Reply r = again.login("device-keep", false);
    ASSERT_EQ(r.status, 200);
    EXPECT_EQ(r.body["playerId"], id);
    EXPECT_EQ(r.body["infoResultPayload"]["userVirtualCurrency"]["PT"], 33);
    Client same = client();
    same.setTicket(c.ticket());
    EXPECT_EQ(same.call("getPoints").status, 200);  // tickets survive a restart: they live in the store
}

TEST_P(Http, StopEndsServingAndIsSafeToRepeat) {
    const int port = server_->port();
    Client c = client();
    ASSERT_EQ(c.get("/health").status, 200);
    server_->stop();
    server_->stop();
    Client after("127.0.0.1", port);
    // No HTTP response carries status 0; the client reports it when no answer arrives.
    EXPECT_EQ(after.get("/health").status, 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, Http, ::testing::Values(Backend::Sqlite, Backend::Postgres), backendName);

TEST(EmbeddedServer, StartsOnAFreeLoopbackPortWhenAskedForPortZero) {
    auto dir = std::filesystem::temp_directory_path() / ("hv-embedded-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    Settings s;
    s.port = 0;
    s.db = "sqlite:" + (dir / "a.db").string();
    s.logLevel = LogLevel::Off;
    auto one = EmbeddedServer::start(s);
    s.db = "sqlite:" + (dir / "b.db").string();
    auto two = EmbeddedServer::start(s);
    EXPECT_GT(one->port(), 0);
    EXPECT_NE(one->port(), two->port());
    EXPECT_EQ(one->baseUrl(), "http://127.0.0.1:" + std::to_string(one->port()));
    EXPECT_EQ(Client("127.0.0.1", two->port()).get("/health").status, 200);
    // A port in use is a clear failure, not a second server.
    s.port = one->port();
    EXPECT_THROW(EmbeddedServer::start(s), std::runtime_error);
    // Both servers are destroyed before the folder goes, so that no database file is deleted while
    // in use.
    one.reset();
    two.reset();
    std::filesystem::remove_all(dir);
}

TEST(EmbeddedServer, ABadDatabaseAddressFailsToStart) {
    Settings s;
    s.port = 0;
    s.logLevel = LogLevel::Off;
    // SQLite creates a missing file but not a missing folder, so opening this path fails.
    s.db = "sqlite:/nonexistent-dir/for/sure/x.db";
    EXPECT_ANY_THROW(EmbeddedServer::start(s));
    s.db = "mysql://localhost/x";
    EXPECT_ANY_THROW(EmbeddedServer::start(s));
}

TEST(Settings, FlagsAndVariablesSetEveryKindOfValue) {
    struct Case {
        std::vector<std::string> args;
        ArgsOutcome outcome;
        // Null for the cases that end in Error or Help, where no settings are inspected.
        std::function<bool(const Settings&)> check;
        const char* errorPart;
    };
    const std::vector<Case> cases = {
        {{"--listen", "0.0.0.0:9000"}, ArgsOutcome::Run, [](const Settings& s) { return s.host == "0.0.0.0" && s.port == 9000; }, ""},
        {{"--listen=[::1]:0"}, ArgsOutcome::Run, [](const Settings& s) { return s.host == "::1" && s.port == 0; }, ""},
        {{"--listen", "7000"}, ArgsOutcome::Run, [](const Settings& s) { return s.host == "127.0.0.1" && s.port == 7000; }, ""},
        {{"--db", "postgresql://game@db.internal/hoopvane"}, ArgsOutcome::Run,
         [](const Settings& s) { return s.db == "postgresql://game@db.internal/hoopvane"; }, ""},
        {{"--add-point-daily-cap=500", "--withdraw-daily-limit", "150", "--ticket-lifetime", "3600"}, ArgsOutcome::Run,
         [](const Settings& s) {
             return s.addPointDailyCap == 500 && s.withdrawDailyLimit == 150 && s.ticketLifetimeSeconds == 3600;
         },
         ""},
        {{"--payment-redirect-uris", "hoopvane://a,hoopvane://b"}, ArgsOutcome::Run,
         [](const Settings& s) { return s.paymentRedirectUris == std::vector<std::string>{"hoopvane://a", "hoopvane://b"}; }, ""},
        {{"--rate-per-second", "0"}, ArgsOutcome::Run, [](const Settings& s) { return s.ratePerSecond == 0; }, ""},
        {{"--sqlite-sync", "full"}, ArgsOutcome::Run, [](const Settings& s) { return s.sqliteFlushEachCommit; }, ""},
        {{"--sqlite-sync", "normal"}, ArgsOutcome::Run, [](const Settings& s) { return !s.sqliteFlushEachCommit; }, ""},
        {{"--sqlite-sync", "sometimes"}, ArgsOutcome::Error, nullptr, "normal or full"},
        {{"--help"}, ArgsOutcome::Help, nullptr, ""},
        {{"--db", "mysql://x"}, ArgsOutcome::Error, nullptr, "sqlite:PATH"},
        {{"--listen", "127.0.0.1:70000"}, ArgsOutcome::Error, nullptr, "65535"},
        {{"--add-point-daily-cap", "-1"}, ArgsOutcome::Error, nullptr, "whole number"},
        {{"--add-point-max", "12abc"}, ArgsOutcome::Error, nullptr, "whole number"},
        {{"--threads"}, ArgsOutcome::Error, nullptr, "needs a value"},
        {{"--bogus", "1"}, ArgsOutcome::Error, nullptr, "unknown option"},
        {{"serve"}, ArgsOutcome::Error, nullptr, "unexpected argument"},
        {{"--payment-client-secret", std::string(2000, 'S')}, ArgsOutcome::Error, nullptr, "invalid value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        Settings s;
        std::string error;
        EXPECT_EQ(applyArguments(s, c.args, error), c.outcome) << error;
        // Calling an empty std::function would throw std::bad_function_call.
        if (c.check) {
            EXPECT_TRUE(c.check(s));
        }
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
        // The oversized secret is 2000 times S. Searching for four of them also catches a message
        // that quotes only a shortened piece.
        EXPECT_EQ(error.find("SSSS"), std::string::npos) << "a secret was repeated in: " << error;
    }

    std::map<std::string, std::string> env = {{"HV_SERVER_LISTEN", "127.0.0.1:0"},
                                              {"HV_SERVER_PAYMENT_CLIENT_SECRET", "from-env"},
                                              {"HV_SERVER_FEE_MONTHLY", "400"}};
    // Returns null for an unset name, like getenv. It holds env by reference, so the entry added
    // further down is seen by the second call; the returned pointer is valid only while that entry
    // is left alone.
    auto lookup = [&](const char* name) -> const char* {
        auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    };
    Settings s;
    std::string error;
    ASSERT_TRUE(applyEnvironment(s, lookup, error)) << error;
    EXPECT_EQ(s.port, 0);
    EXPECT_EQ(s.paymentClientSecret, "from-env");
    EXPECT_EQ(s.feeMonthly, 400);
    env["HV_SERVER_LOG_LEVEL"] = "chatty";
    EXPECT_FALSE(applyEnvironment(s, lookup, error));
    EXPECT_NE(error.find("HV_SERVER_LOG_LEVEL"), std::string::npos);
    EXPECT_NE(usageText().find("HV_SERVER_PAYMENT_CLIENT_SECRET"), std::string::npos);
}

// The binary itself: starts on a free port, answers, logs JSON lines, stops on SIGTERM.
TEST(Process, ServesAndStopsGracefullyOnSigterm) {
#ifndef HV_SERVER_BINARY
    GTEST_SKIP() << "hoopvane-server is not part of this build tree (apps/server left out)";
#else
    auto dir = std::filesystem::temp_directory_path() / ("hv-process-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // Both pipes exist before the fork so that parent and child share them: out carries the
    // child's standard output, err its standard error.
    int out[2], err[2];
    ASSERT_EQ(pipe(out), 0);
    ASSERT_EQ(pipe(err), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]);
        close(err[0]);
        // Set in the child only, after the fork, so the test process keeps its own environment.
        // The log is searched for this value at the end.
        setenv("HV_SERVER_PAYMENT_CLIENT_SECRET", "process-secret-42", 1);
        std::string db = "sqlite:" + (dir / "p.db").string();
        execl(HV_SERVER_BINARY, HV_SERVER_BINARY, "--listen", "127.0.0.1:0", "--db", db.c_str(), nullptr);
        // Reached only if execl fails. _exit ends the child without running the exit handlers or
        // flushing the stdio buffers it inherited from the test process; the parent then reads no
        // address line and the test fails.
        _exit(127);
    }
    // The parent must drop its write ends: while it held one, reading the child's log would never
    // reach end of file and the loop below would hang.
    close(out[1]);
    close(err[1]);
    // Collected byte by byte up to the newline, which also waits until the server has announced
    // itself; if the child dies first, the read ends and the match below fails.
    std::string first;
    char ch;
    while (read(out[0], &ch, 1) == 1 && ch != '\n') first += ch;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(first, m, std::regex(R"(http://127\.0\.0\.1:(\d+))"))) << first;
    const int port = std::stoi(m[1]);
    {
        Client c("127.0.0.1", port);
        EXPECT_EQ(c.get("/health").status, 200);
        EXPECT_EQ(c.login("device-process").status, 200);
    }
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    // A process killed by the signal's default action would fail WIFEXITED, so this proves that
    // SIGTERM was handled and the process exited with 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::string logs;
    char buf[4096];
    for (ssize_t n; (n = read(err[0], buf, sizeof buf)) > 0;) logs.append(buf, static_cast<size_t>(n));
    close(out[0]);
    close(err[0]);
    std::stringstream lines(logs);
    int count = 0;
    bool stopped = false;
    for (std::string line; std::getline(lines, line); ++count) {
        // With exceptions off, a bad line parses to a discarded value, which is not an object, so
        // the assertion below can print the line.
        json j = json::parse(line, nullptr, false);
        ASSERT_TRUE(j.is_object()) << "not a structured line: " << line;
        EXPECT_TRUE(j.contains("ts") && j.contains("level") && j.contains("event")) << line;
        stopped = stopped || j["event"] == "stopped";
    }
    EXPECT_GE(count, 4);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(logs.find("process-secret-42"), std::string::npos);
    std::filesystem::remove_all(dir);
#endif
}

}  // namespace
}  // namespace hv::server::test
