// A real server on a loopback port for each test, against a fresh SQLite file or a fresh database
// in a throwaway PostgreSQL cluster, with a clock the test moves by hand.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "client.h"
#include "hv/server/server.h"

namespace hv::server::test {

using nlohmann::json;
using testing::Client;
using testing::Reply;

enum class Backend { Sqlite, Postgres };
std::string backendName(const ::testing::TestParamInfo<Backend>& info);

// 2024-05-06 was a Monday; tests start at 10:00:00 UTC on it.
constexpr int64_t kMonday20240506 = 1'714'989'600'000;
constexpr int64_t kHourMs = 3'600'000, kDayMs = 86'400'000;
int64_t utcMs(int year, unsigned month, unsigned day, int hour = 0, int minute = 0, int second = 0);

class ServerTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override;
    void TearDown() override;

    // Settings every test starts from: no rate limits (tests of limits turn them on), quiet logs.
    Settings baseSettings();
    // A suite's own changes to the settings, applied before the server first starts.
    virtual void adjust(Settings&) {}
    // Stops the server and starts it again on the same database with changed settings.
    void restart(const std::function<void(Settings&)>& change);

    Client client() const { return Client("127.0.0.1", server_->port()); }
    // A logged-in player with a new account for this custom id.
    Client player(const std::string& customId);

    // The balance fields read back through the server's own functions.
    int64_t points(Client& c);
    int64_t redeemedToday(Client& c);
    std::string kelvet(Client& c);  // exact decimal text
    // Links the player to a sandbox payment account with this gamer tag through the real OAuth flow.
    void linkPaymentAccount(Client& c, const std::string& gamertag);
    // Gives the player tokens through the server's own "addKelvet" (within the daily cap).
    void giveKelvet(Client& c, int64_t whole);
    // Rows of a table, straight from the store (for ledger and payout checks).
    int64_t countRows(const std::string& sqlCountQuery);
    std::vector<std::string> logLines();

    std::shared_ptr<ManualClock> clock_;
    std::unique_ptr<EmbeddedServer> server_;
    Settings settings_;
    std::string dbUrl_;
    std::filesystem::path dir_;
    std::mutex logMu_;
    std::vector<std::string> logs_;
};

// OAuth helpers shared by the tests of the payment sign-in.
struct Pkce {
    std::string verifier, challenge;
};
Pkce makePkce();
// Asks the sandbox to authorise and returns the redirect's query (code, state), or the error reply.
struct Authorization {
    int status = 0;
    std::map<std::string, std::string> query;  // of the redirect address
    std::string location;
    Reply reply;
};
Authorization authorize(int port, const std::map<std::string, std::string>& params);
std::string queryString(const std::map<std::string, std::string>& params);

}  // namespace hv::server::test
