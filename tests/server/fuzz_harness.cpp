/*
 * Turns arbitrary bytes into requests for one in-process service and describes the first broken
 * rule in `problem`. Both entry points share the service, its database and its signed-in player
 * through world(), which is built on first use and then kept, so what one input writes is still
 * there for the next. runOne builds a request for a route chosen by the first byte, then checks
 * the reply and the player's stored balances. runHttp parses the bytes twice, compares the two
 * readings, and only then hands the first few requests to the service.
 */
#include "fuzz_harness.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>
#include <memory>
#include <string_view>

#include "db.h"
#include "http_wire.h"
#include "payment.h"
#include "service.h"

namespace hv::server::fuzz {
namespace {

using nlohmann::json;

// An input byte modulo the array size picks the name, for example 20 % 17 = 3 for getsatRedeemed.
// Adding or reordering names changes which function a saved input reaches.
const char* const kFunctions[] = {"createUser",      "hasDayPassed",   "getPoints",
                                  "getsatRedeemed",  "addPoint",       "subtractPoint",
                                  "UpdateHighScore", "withdraw",       "setsatRedeemed",
                                  "getKelvet",       "addKelvet",      "withdrawKelvet",
                                  "subtractKelvetForTournament",       "isEnrolledInTournament",
                                  "RedeemReferral",  "getUserData",    "noSuchFunction"};
constexpr size_t kFunctionCount = sizeof kFunctions / sizeof kFunctions[0];

struct World {
    std::filesystem::path dir;
    std::unique_ptr<Service> service;
    std::string ticket;
    std::string playerId;
};

// The object is never deleted, so it is still usable in the exit handler registered below.
World& world() {
    static World* w = [] {
        auto* out = new World();
        out->dir = std::filesystem::temp_directory_path() / ("hv-fuzz-" + std::to_string(getpid()));
        // A directory left by an earlier process with the same id would otherwise bring its old
        // database along.
        std::filesystem::remove_all(out->dir);
        std::filesystem::create_directories(out->dir);
        Settings s;
        s.db = "sqlite:" + (out->dir / "fuzz.db").string();
        s.logLevel = LogLevel::Off;
        // With the limits off, inputs in quick succession reach the handlers instead of being
        // refused for their rate.
        s.ratePerSecond = 0;
        s.loginPerSecond = 0;
        s.addPointPerMinute = 0;
        s.addPointDailyCap = 1'000'000'000;
        // Nothing here advances this clock, so results do not depend on when the run happens. The
        // day never changes either, which is why the daily cap above has to be so large.
        s.clock = std::make_shared<ManualClock>(1'714'989'600'000);
        out->service = std::make_unique<Service>(s);
        Request login;
        login.method = "POST";
        login.path = "/v1/login";
        login.body = R"({"customId":"fuzz-player","createAccount":true})";
        login.remoteAddr = "127.0.0.1";
        // A reply that is not JSON, or that lacks either string, throws here, so no input runs
        // without a signed-in player.
        json j = json::parse(out->service->handle(login).body);
        out->ticket = j["sessionTicket"];
        out->playerId = j["playerId"];
        // The player holds the gamer tag "doc", so document writes reach the store.
        out->service->store().transact(true, [&](db::Connection& c) {
            // Inserted directly instead of going through the sign-in flow. The tag has to match
            // the document name in the PUT path that runOne uses.
            c.exec("INSERT INTO payment_accounts(player_id, provider_user_id, gamertag, email, linked_at) "
                   "VALUES (?, 'fuzz-account', 'doc', 'doc@example.com', 0)",
                   {db::Value(out->playerId)});
        });
        // std::atexit takes a plain function, so the lambda cannot capture `out` and asks world()
        // again. std::abort skips this handler, so a run that ends that way leaves its directory
        // behind.
        std::atexit([] { std::filesystem::remove_all(world().dir); });
        return out;
    }();
    return *w;
}

}  // namespace

bool runOne(const uint8_t* data, size_t size, std::string& problem) {
    World& w = world();
    if (size == 0) return true;
    const uint8_t mode = data[0];
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);

    Request req;
    req.method = "POST";
    req.remoteAddr = "127.0.0.1";
    req.headers["authorization"] = "Bearer " + w.ticket;
    // The remainder picks the route, and bit 0x10 picks a variant where a case tests it: 7 gives
    // /v1/leaderboard, while 19 has the same remainder with the bit set and gives
    // /v1/leaderboard/around.
    switch (mode % 12) {
        case 0:  // a whole execute body
            req.path = "/v1/functions/execute";
            req.body = rest;
            break;
        case 1:
        case 2:
        case 3:
        case 4:
        case 5: {  // a named function with the input as its parameter text
            if (rest.empty()) return true;
            const char* name = kFunctions[static_cast<uint8_t>(rest[0]) % kFunctionCount];
            req.path = "/v1/functions/execute";
            // The input is pasted in unescaped, so it may be malformed or close the object early
            // and add keys. A byte of 4 followed by {"amount":5} becomes a valid addPoint call.
            req.body = std::string(R"({"functionName":")") + name + R"(","functionParameter":)" +
                       std::string(rest.substr(1)) + "}";
            break;
        }
        case 6: req.path = "/v1/statistics/update"; req.body = rest; break;
        case 7: req.path = (mode & 0x10) ? "/v1/leaderboard/around" : "/v1/leaderboard"; req.body = rest; break;
        case 8: req.path = (mode & 0x10) ? "/v1/display-name" : "/v1/login"; req.body = rest; break;
        case 9:
            req.method = "PUT";
            req.path = "/rtdb/fuzz/doc.json";
            req.body = rest;
            break;
        case 10:
            req.method = "GET";
            req.path = "/v0/oauth2/authorize";
            req.query = parseQuery(rest);
            break;
        default:
            req.path = "/v0/oauth2/token";
            req.headers["content-type"] = (mode & 0x10) ? "application/x-www-form-urlencoded" : "application/json";
            req.body = rest;
            break;
    }
    Response res = w.service->handle(req);
    if (res.status >= 500) {
        problem = "status " + std::to_string(res.status) + " for " + req.path + ": " + res.body;
        return false;
    }
    // Redirects are exempt from the JSON rule. With exceptions off, a failed parse gives a
    // discarded value, and so does an empty body.
    if (res.status != 302 && json::parse(res.body, nullptr, false).is_discarded()) {
        problem = "a reply that is not JSON for " + req.path + ": " + res.body.substr(0, 200);
        return false;
    }
    // Read from the store, not from a reply, so damage behind a well-formed answer is noticed too.
    auto player = w.service->store().player(w.playerId);
    if (!player || player->pt < 0 || player->kvtMicro < 0 || player->sr < 0) {
        problem = "the player's balances are broken after " + req.path;
        return false;
    }
    return true;
}

namespace {

// What a reading of a byte stream came to: each request read, then how it ended.
struct Reading {
    std::vector<wire::ParsedRequest> requests;
    int errorStatus = 0;  // 0: ended waiting for more
};

wire::Limits fuzzLimits() {
    wire::Limits l;
    l.maxBodyBytes = 4096;  // small, so that inputs reach the limits
    l.maxHeadBytes = 2048;
    l.maxRequestLine = 1024;
    l.maxHeaders = 20;
    return l;
}

// Collects requests until the reader fails or the bytes run out. `piece` must be at least 1, or
// the loop would append nothing forever.
Reading readAll(std::string_view bytes, size_t piece) {
    Reading out;
    wire::RequestReader reader(fuzzLimits());
    size_t at = 0;
    for (;;) {
        auto status = reader.advance();
        if (status == wire::RequestReader::Status::Failed) {
            out.errorStatus = reader.errorStatus();
            return out;
        }
        if (status == wire::RequestReader::Status::Done) {
            // The request is saved before next() moves the reader on. The loop then tries what is
            // already buffered before adding more bytes.
            out.requests.push_back(reader.request());
            reader.next();
            continue;
        }
        if (at >= bytes.size()) return out;
        size_t n = std::min(piece, bytes.size() - at);
        reader.append(bytes.data() + at, n);
        at += n;
    }
}

// Fields are compared one by one, so a new field of ParsedRequest has to be added here to be
// covered.
bool sameRequest(const wire::ParsedRequest& a, const wire::ParsedRequest& b) {
    return a.method == b.method && a.target == b.target && a.path == b.path && a.query == b.query &&
           a.headers == b.headers && a.body == b.body && a.keepAlive == b.keepAlive &&
           a.expectContinue == b.expectContinue && a.minorVersion == b.minorVersion;
}

}  // namespace

bool runHttp(const uint8_t* data, size_t size, std::string& problem) {
    World& w = world();
    if (size == 0) return true;
    // Gives 1 to 97 bytes: a first byte of 200 leaves 6 and so makes pieces of 7.
    const size_t piece = 1 + data[0] % 97;
    std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    // The extra 1 keeps the piece size above zero when only the first byte was given.
    Reading whole = readAll(bytes, bytes.size() + 1);
    Reading split = readAll(bytes, piece);
    // Equal counts are also what makes indexing split.requests in the loop below valid.
    if (whole.errorStatus != split.errorStatus || whole.requests.size() != split.requests.size()) {
        problem = "reading whole and in pieces of " + std::to_string(piece) + " disagree (" +
                  std::to_string(whole.requests.size()) + " requests, status " + std::to_string(whole.errorStatus) +
                  " against " + std::to_string(split.requests.size()) + ", " + std::to_string(split.errorStatus) + ")";
        return false;
    }
    static const int kRefusals[] = {0, 400, 413, 414, 417, 431, 501, 505};
    if (std::find(std::begin(kRefusals), std::end(kRefusals), whole.errorStatus) == std::end(kRefusals)) {
        problem = "an unexpected refusal status " + std::to_string(whole.errorStatus);
        return false;
    }
    const wire::Limits limits = fuzzLimits();
    for (size_t i = 0; i < whole.requests.size(); ++i) {
        const wire::ParsedRequest& r = whole.requests[i];
        if (!sameRequest(r, split.requests[i])) {
            problem = "request " + std::to_string(i) + " reads differently in pieces of " + std::to_string(piece);
            return false;
        }
        // Checked separately because two readings can agree and still both exceed a limit.
        if (r.body.size() > limits.maxBodyBytes || r.headers.size() > limits.maxHeaders || r.method.empty() ||
            r.path.find('\0') != std::string::npos) {
            problem = "request " + std::to_string(i) + " passed a limit of the reader";
            return false;
        }
        // Skips only the service call; later requests are still compared and checked against the
        // limits.
        if (i >= 4) continue;  // the reading is what is under test; a few go on to the service
        Request req;
        req.method = r.method;
        req.path = r.path;
        req.query = parseQuery(r.query);
        req.headers = r.headers;
        // Swapped in after parsing, so an input can act as the player without containing the real
        // ticket.
        if (auto it = req.headers.find("authorization"); it != req.headers.end() && it->second == "Bearer T")
            it->second = "Bearer " + w.ticket;
        req.body = r.body;
        req.remoteAddr = "127.0.0.1";
        Response res = w.service->handle(req);
        if (res.status >= 500) {
            problem = "status " + std::to_string(res.status) + " for " + req.method + " " + req.path + ": " + res.body;
            return false;
        }
    }
    return true;
}

}  // namespace hv::server::fuzz
