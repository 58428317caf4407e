// The Hoopvane backend: settings, the server's clock, and the embedded server entry point.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hv::server {

// The server's idea of "now" (Unix milliseconds, UTC). Days, weeks, months, ticket expiry and
// cash-out limits all follow this clock, never a device's.
class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t nowMs() const = 0;
};

class SystemClock final : public Clock {
public:
    int64_t nowMs() const override;
};

// A clock that only moves when told to; tests use it to cross resets.
class ManualClock final : public Clock {
public:
    explicit ManualClock(int64_t startMs) : ms_(startMs) {}
    int64_t nowMs() const override { return ms_.load(); }
    void set(int64_t ms) { ms_.store(ms); }
    void advance(int64_t deltaMs) { ms_.fetch_add(deltaMs); }

private:
    std::atomic<int64_t> ms_;
};

enum class LogLevel { Debug = 0, Info = 1, Warn = 2, Error = 3, Off = 4 };

struct Settings {
    // Network.
    std::string host = "127.0.0.1";
    int port = 8787;  // 0 picks a free port
    int threads = 64;
    size_t maxBodyBytes = 64 * 1024;
    // How long an idle connection is kept open between requests.
    int keepAliveSeconds = 2;
    // The whole request, head and body, must arrive within this time from its first byte (408).
    int requestTimeoutSeconds = 10;
    // Open connections per client address and in all. A newcomer over either cap takes the place of
    // the connection of that address (or of anyone) that has waited longest without a whole request.
    int maxConnectionsPerAddress = 256;
    int maxConnections = 4096;

    // Storage: "sqlite:PATH" or "postgresql://..." (any libpq connection URI).
    std::string db = "sqlite:hoopvane-server.db";
    int dbPoolSize = 32;
    // SQLite only. false: the journal is flushed to the disk at checkpoints (a killed server
    // loses nothing it answered; a crash of the machine can lose what was committed since the
    // last checkpoint). true: flushed at every commit, so not even that is lost (slower).
    bool sqliteFlushEachCommit = false;

    // Sessions.
    int64_t ticketLifetimeSeconds = 24 * 3600;
    // How long a verified ticket is trusted before the store is asked again (0: every request).
    // Expiry is checked on every request; a session ended in the store stops working within this.
    int64_t ticketCacheSeconds = 2;

    // Points ("PT") and cash-out ("SR").
    int64_t addPointMaxPerCall = 1000;
    int64_t addPointDailyCap = 2000;
    int64_t addPointPerMinute = 30;
    int64_t withdrawDailyLimit = 200;
    // A payout still pending at start and older than this is asked for again (same reference, so
    // it is paid at most once). Younger ones may still be in flight on another server.
    int64_t payoutRecoveryAgeSeconds = 600;

    // Token (Kelvet), in whole tokens.
    int64_t kelvetAddMaxPerCall = 50;
    int64_t kelvetAddDailyCap = 50;
    int64_t feeDaily = 10;
    int64_t feeWeekly = 10;
    int64_t feeMonthly = 500;

    // Scores.
    int64_t maxScore = 10'000'000;

    // Referrals.
    int64_t referralRewardNew = 50;
    int64_t referralRewardReferrer = 50;
    int64_t referralRewardsPerReferrerPerDay = 20;

    // Fortune wheel: eight pieces CATEGORY:AMOUNT:WEIGHT in wheel order (Money pays points), the
    // spins a player gets per UTC day and the wait between two spins.
    std::string wheelPieces = "Money:10:30,Gold:100:12,Money:25:20,Gem1:1:10,Money:50:10,Life:1:10,Money:100:5,Energy:5:3";
    int64_t wheelSpinsPerDay = 5;
    int64_t wheelCooldownSeconds = 60;

    // Rate limits: a token bucket per player for all calls, and per address for logins.
    double ratePerSecond = 20;
    double rateBurst = 40;
    double loginPerSecond = 2;
    double loginBurst = 30;

    // Payment service. An empty base address uses the built-in sandbox in process; otherwise the
    // server talks OAuth code exchange and payouts to that address.
    std::string paymentBaseUrl;
    std::string paymentClientId = "hoopvane-sandbox";
    std::string paymentClientSecret;  // empty: a random secret for this process (sandbox only)
    // Redirect addresses the sandbox accepts besides loopback http addresses on any port.
    std::vector<std::string> paymentRedirectUris = {"hoopvane://zbd-login"};
    bool sandboxEnabled = true;

    // Logging (structured JSON lines on stderr unless a sink is given).
    LogLevel logLevel = LogLevel::Info;
    std::function<void(const std::string&)> logSink;

    // The server's clock; null means the system clock.
    std::shared_ptr<Clock> clock;
};

// Fills settings from HV_SERVER_* environment variables (see server/README.md). Returns false and
// an error text on a malformed value; the text never repeats a secret.
bool applyEnvironment(Settings& settings, std::string& error);
bool applyEnvironment(Settings& settings, const std::function<const char*(const char*)>& lookup, std::string& error);

// Applies command-line flags ("--key VALUE" or "--key=VALUE") over settings.
enum class ArgsOutcome { Run, Help, Error };
ArgsOutcome applyArguments(Settings& settings, const std::vector<std::string>& args, std::string& error);
std::string usageText();

// A running server on its own threads. start() opens the store (creating and migrating it when
// needed), binds host:port and returns once the port accepts connections; with port 0 the system
// picks a free port, which port() reports. The game starts one on loopback like this:
//
//     hv::server::Settings s;                  // host 127.0.0.1
//     s.port = 0;
//     s.db = "sqlite:" + dataDir + "/server.db";
//     auto server = hv::server::EmbeddedServer::start(s);
//     backendUrl = server->baseUrl();         // "http://127.0.0.1:PORT"
//     ...
//     server->stop();                          // or let the destructor do it
class EmbeddedServer {
public:
    static std::unique_ptr<EmbeddedServer> start(const Settings& settings);  // throws on failure
    ~EmbeddedServer();
    EmbeddedServer(const EmbeddedServer&) = delete;
    EmbeddedServer& operator=(const EmbeddedServer&) = delete;

    int port() const;
    std::string baseUrl() const;  // "http://host:port"
    void stop();                  // graceful: finishes requests in flight, closes the store

    struct Impl;

private:
    explicit EmbeddedServer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace hv::server
