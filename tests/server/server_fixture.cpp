/*
 * Gives each test its own server, database and log, plus helpers that act on the server as a game
 * client would. SetUp prepares the clock, directory and database address before building the
 * settings, since those settings refer to them, and starts the server last. TearDown undoes this
 * in reverse. The player helpers go through real requests, while countRows opens the database
 * itself, so tests can compare what the server says with what it stored.
 */
#include "server_fixture.h"

#include <httplib.h>
#include <unistd.h>

#include <atomic>

#include "crypto.h"
#include "db.h"
#include "payment.h"
#include "periods.h"
#include "pg_cluster.h"

namespace hv::server::test {

std::string backendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}

// Plain arithmetic without range checks, so hour 24 simply lands on the next day. utcMs(2024, 5,
// 6, 10) equals kMonday20240506.
int64_t utcMs(int year, unsigned month, unsigned day, int hour, int minute, int second) {
    return daysFromCivil(year, month, day) * kDayMs + hour * kHourMs + minute * 60'000LL + second * 1000LL;
}

Settings ServerTest::baseSettings() {
    Settings s;
    s.host = "127.0.0.1";
    // Port 0 lets the system choose a free port, so test processes can run side by side; read the
    // real one from server_->port().
    s.port = 0;
    s.threads = 80;
    s.keepAliveSeconds = 1;
    s.ratePerSecond = 0;
    s.loginPerSecond = 0;
    s.addPointPerMinute = 0;
    s.clock = clock_;
    s.logLevel = LogLevel::Info;
    // The sink holds `this`, so the server must be gone before the fixture is. The lock keeps
    // lines logged by server threads apart from the copy made in logLines().
    s.logSink = [this](const std::string& line) {
        std::lock_guard lock(logMu_);
        logs_.push_back(line);
    };
    s.db = dbUrl_;
    return s;
}

void ServerTest::SetUp() {
    clock_ = std::make_shared<ManualClock>(kMonday20240506);
    static std::atomic<int> counter{0};
    // The process id separates parallel test processes and the counter separates tests within one.
    dir_ = std::filesystem::temp_directory_path() /
           ("hv-server-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    if (GetParam() == Backend::Postgres) {
        std::string why;
        auto* cluster = testing::PgCluster::shared(why);
        // The skip returns from SetUp at once, so server_ stays null and TearDown has to cope with
        // that.
        if (!cluster) GTEST_SKIP() << "PostgreSQL tests skipped: no throwaway cluster could be started (" << why << ")";
        dbUrl_ = cluster->createDatabase();
    } else {
        dbUrl_ = "sqlite:" + (dir_ / "server.db").string();
    }
    settings_ = baseSettings();
    adjust(settings_);
    server_ = EmbeddedServer::start(settings_);
}

// The server goes first because its SQLite file may lie in the directory. The error_code overload
// keeps a failed removal from throwing.
void ServerTest::TearDown() {
    if (server_) server_->stop();
    server_.reset();
    if (!dir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
}

// Changes add up over several restarts because settings_ is kept. The port may differ afterwards,
// so take a new client() rather than reuse an old one.
void ServerTest::restart(const std::function<void(Settings&)>& change) {
    server_->stop();
    server_.reset();
    change(settings_);
    server_ = EmbeddedServer::start(settings_);
}

Client ServerTest::player(const std::string& customId) {
    Client c = client();
    Reply r = c.login(customId);
    // EXPECT, because ASSERT can only be used in functions that return void.
    EXPECT_EQ(r.status, 200) << r.raw;
    return c;
}

int64_t ServerTest::points(Client& c) {
    Reply r = c.call("getPoints");
    EXPECT_EQ(r.status, 200) << r.raw;
    return std::stoll(r.body["functionResult"]["data"].get<std::string>());
}

int64_t ServerTest::redeemedToday(Client& c) {
    Reply r = c.call("getsatRedeemed");
    EXPECT_EQ(r.status, 200) << r.raw;
    return std::stoll(r.body["functionResult"]["data"].get<std::string>());
}

std::string ServerTest::kelvet(Client& c) {
    Reply r = c.call("getKelvet");
    EXPECT_EQ(r.status, 200) << r.raw;
    return r.body["functionResult"]["dataText"].get<std::string>();
}

void ServerTest::giveKelvet(Client& c, int64_t whole) {
    Reply r = c.call("addKelvet", {{"score", whole}, {"type", "test grant"}, {"timestamp", 1714989600},
                                   {"isTournamentFee", false}});
    // A fatal failure leaves only this helper; the calling test carries on.
    ASSERT_EQ(r.status, 200) << r.raw;
    ASSERT_TRUE(r.body["functionResult"]["success"].get<bool>()) << r.raw;
}

// Gets a code for the challenge, then has the server exchange it together with the verifier. The
// same redirect address goes into both steps, and nothing has to listen on it, since authorize()
// reads the code from the Location header.
void ServerTest::linkPaymentAccount(Client& c, const std::string& gamertag) {
    Pkce pkce = makePkce();
    const std::string redirect = "http://127.0.0.1:5555/callback";
    Authorization a = authorize(server_->port(), {{"redirect_uri", redirect},
                                                  {"scope", "user"},
                                                  {"client_id", settings_.paymentClientId},
                                                  {"response_type", "code"},
                                                  {"code_challenge", pkce.challenge},
                                                  {"code_challenge_method", "S256"},
                                                  {"state", "s1"},
                                                  {"login_hint", gamertag}});
    ASSERT_EQ(a.status, 302) << a.reply.raw;
    Reply r = c.call("getUserData", {{"client_id", settings_.paymentClientId},
                                     {"code_verifier", pkce.verifier},
                                     {"grant_type", "authorization_code"},
                                     {"redirect_uri", redirect},
                                     {"code", a.query["code"]}});
    ASSERT_EQ(r.status, 200) << r.raw;
    ASSERT_EQ(r.body["functionResult"]["data"]["gamertag"], gamertag);
}

// The query must return a row whose first column is an integer.
int64_t ServerTest::countRows(const std::string& sql) {
    auto conn = db::openDatabase(dbUrl_)->connect();
    return conn->exec(sql).rows.at(0).i64(0);
}

std::vector<std::string> ServerTest::logLines() {
    std::lock_guard lock(logMu_);
    return logs_;
}

Pkce makePkce() {
    Pkce p;
    p.verifier = crypto::base64url(crypto::randomBytes(32));
    // The S256 method of PKCE: the challenge is the base64url form of the verifier's SHA-256 hash.
    p.challenge = crypto::base64url(crypto::sha256(p.verifier));
    return p;
}

std::string queryString(const std::map<std::string, std::string>& params) {
    std::string q;
    for (auto& [k, v] : params) q += (q.empty() ? "" : "&") + urlEncode(k) + "=" + urlEncode(v);
    return q;
}

// A status of 0 means that no reply came. httplib does not follow redirects by default, so the 302
// and its Location can be read here.
Authorization authorize(int port, const std::map<std::string, std::string>& params) {
    Authorization a;
    httplib::Client http("127.0.0.1", port);
    auto res = http.Get(("/v0/oauth2/authorize?" + queryString(params)).c_str());
    if (!res) return a;
    a.status = res->status;
    a.reply.status = res->status;
    a.reply.raw = res->body;
    a.reply.body = json::parse(res->body, nullptr, false);
    if (a.reply.body.is_discarded()) a.reply.body = nullptr;
    a.location = res->get_header_value("Location");
    if (auto q = a.location.find('?'); q != std::string::npos) a.query = parseQuery(a.location.substr(q + 1));
    return a;
}

}  // namespace hv::server::test
