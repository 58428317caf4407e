// Request handling independent of the HTTP library: routes, authentication, rate limits,
// validation, and the server functions. The HTTP adapter and the fuzz harness both feed it.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "hv/server/server.h"
#include "log.h"
#include "payment.h"
#include "rate_limit.h"
#include "store.h"

namespace hv::server {

struct Request {
    std::string method;
    std::string path;
    std::map<std::string, std::string> query;
    std::map<std::string, std::string> headers;  // lower-case names
    std::string body;
    std::string remoteAddr;
};

struct Response {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    std::vector<std::pair<std::string, std::string>> headers;
};

// A refusal that becomes an HTTP error with a JSON body {"status", "error", "message"}.
struct ApiError {
    int status;
    std::string code;
    std::string message;
    int64_t retryAfter = 0;
};

// Strict reader of a JSON parameter object: exactly the listed keys (optional ones may be
// missing), each of the stated type and range; anything else is a 400 with a clear message.
class Params {
public:
    Params(const nlohmann::json& obj, std::initializer_list<const char*> required,
           std::initializer_list<const char*> optional = {});
    bool has(const char* key) const;
    int64_t integer(const char* key, int64_t min, int64_t max) const;
    double number(const char* key, double min, double max) const;
    std::string string(const char* key, size_t maxLen) const;
    bool boolean(const char* key) const;
    const nlohmann::json& raw(const char* key) const;

private:
    const nlohmann::json& at(const char* key) const;
    const nlohmann::json& obj_;
};

struct FunctionCall {
    std::string playerId;
    const nlohmann::json* params;  // null or an object
    std::vector<std::string> logs;
    int64_t now;
};

class Service {
public:
    explicit Service(const Settings& settings);
    ~Service();

    Response handle(const Request& req);

    Store& store() { return *store_; }
    Logger& logger() { return *log_; }
    const Settings& settings() const { return settings_; }
    int64_t now() const { return clock_->nowMs(); }
    PaymentProvider& payments() { return *provider_; }

    using Function = std::function<nlohmann::json(Service&, FunctionCall&)>;
    static const std::unordered_map<std::string, Function>& functions();

private:
    Response route(const Request& req);
    std::string authenticate(const Request& req, bool queryTicket = false);  // player id or throws 401
    void recoverPayouts();
    void limit(RateLimiter& limiter, const std::string& key);

    Response login(const Request& req, const nlohmann::json& body);
    Response account(const std::string& player);
    Response displayName(const std::string& player, const nlohmann::json& body);
    Response updateStatistics(const std::string& player, const nlohmann::json& body);
    Response getStatistics(const std::string& player, const nlohmann::json& body);
    Response leaderboard(const std::string& player, const nlohmann::json& body, bool around);
    Response inventory(const std::string& player, const nlohmann::json& body);
    Response execute(const std::string& player, const nlohmann::json& body);
    Response worldTime(const Request& req);
    Response health();
    Response document(const Request& req);
    Response sandbox(const Request& req);

    Settings settings_;
    std::shared_ptr<Clock> clock_;
    std::unique_ptr<Logger> log_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<Sandbox> sandbox_;
    std::unique_ptr<PaymentProvider> provider_;
    RateLimiter playerLimit_;
    RateLimiter loginLimit_;

public:
    RateLimiter addPointLimit;  // "addPoint" calls per player and minute

private:
    std::atomic<int64_t> lastPurgeMs_{0};

    // Tickets this server has verified lately: a ticket is looked up in the store again once its
    // entry is older than --ticket-cache-seconds, so a session ended in the store (by any server)
    // stops working here within that time; expiry is checked on every use.
    struct VerifiedTicket {
        std::string playerId;
        int64_t expiresAt;  // server clock
        int64_t checkedAt;  // steady clock, ms
    };
    std::mutex ticketMu_;
    std::unordered_map<std::string, VerifiedTicket> tickets_;
};

constexpr int kMaxJsonDepth = 32;
nlohmann::json parseBody(const std::string& body);  // throws ApiError 400 on malformed or too deep JSON
Response jsonResponse(int status, const nlohmann::json& j);
std::string kelvetText(int64_t micro);  // "12.5", exact decimal of a micro-token amount

}  // namespace hv::server
