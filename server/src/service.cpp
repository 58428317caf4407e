/*
 * Turns a request into a response: handle() wraps route(), which picks an endpoint by path, and
 * the endpoint checks its input, calls the store or the sandbox and writes JSON. Refusals are
 * thrown as ApiError from any depth and become HTTP answers in handle(). Calls under /v1/ have
 * their body parsed first, then pass the ticket check and a per-player rate limit; login comes
 * before both and is limited by remote address instead. Verified tickets are kept in a map shared
 * between requests under ticketMu_. Wall time comes from the injected clock through now(), while
 * cache age and run times use the steady clock.
 */
#include "service.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>

#include "crypto.h"
#include "periods.h"
#include "schema.h"
#include "text.h"

namespace hv::server {

using nlohmann::json;

// ---- helpers ---------------------------------------------------------------------------------

Response jsonResponse(int status, const json& j) {
    Response r;
    r.status = status;
    // The dump is compact and leaves non-ASCII text as UTF-8. With the replace handler, bytes that
    // are not valid UTF-8 come out as U+FFFD; the default handler would throw here, even while an
    // error answer is being built.
    r.body = j.dump(-1, ' ', false, json::error_handler_t::replace);
    return r;
}

// Deeply nested JSON is refused before parsing: nothing here needs more than a few levels, and
// writing such a value back out would recurse once per level.
bool tooDeep(std::string_view text, int maxDepth) {
    // Counts open brackets outside strings without checking the grammar. With maxDepth 32,
    // thirty-two nested arrays pass and the thirty-third '[' returns true. Stray closing brackets
    // push the depth below zero; such text is malformed and is left for the parser to reject.
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// An empty body counts as {}, so endpoints without required parameters can be called with none. A
// caller for whom empty and {} differ must test for that first, as document() does.
json parseBody(const std::string& body) {
    if (body.empty()) return json::object();
    if (tooDeep(body, kMaxJsonDepth))
        throw ApiError{400, "InvalidJson", fmt::format("the request body nests deeper than {} levels", kMaxJsonDepth)};
    // The false argument turns parser exceptions off: bad input yields a discarded value, which
    // becomes a 400 here rather than reaching handle() as an internal error.
    json j = json::parse(body, nullptr, false);
    if (j.is_discarded()) throw ApiError{400, "InvalidJson", "the request body is not valid JSON"};
    return j;
}

// Prints six decimals, then trims: 12500000 gives "12.500000" and then "12.5"; 10000000 gives
// "10.000000", "10." and then "10". The point stops the loop, so zeros of the whole part stay. The
// amount has to be zero or more, because the remainder would carry a minus sign of its own.
std::string kelvetText(int64_t micro) {
    std::string s = fmt::format("{}.{:06}", micro / 1'000'000, micro % 1'000'000);
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

namespace {

// The answers asked for most (leaderboards, statistic updates) are written straight into their
// text, exactly as the JSON library would write them (keys in its order, the same escapes),
// without building a document first.
void appendString(std::string& out, std::string_view s) {
    // Printable ASCII without a quote or backslash needs no escape and is copied as it is.
    // Everything else goes through the library, so that escapes and replaced bytes match those of
    // jsonResponse().
    bool plain = true;
    for (unsigned char c : s) plain = plain && c >= 0x20 && c < 0x7f && c != '"' && c != '\\';
    if (!plain) {
        out += json(std::string(s)).dump(-1, ' ', false, json::error_handler_t::replace);
        return;
    }
    out += '"';
    out += s;
    out += '"';
}

// The key is not escaped, so it must be plain text, as the literals passed here are. Nothing sorts
// the keys either: callers append them in alphabetical order to match the library's sorted
// objects.
void appendKey(std::string& out, std::string_view key) {
    out += '"';
    out += key;
    out += "\":";
}

void appendInt(std::string& out, int64_t v) { fmt::format_to(std::back_inserter(out), "{}", v); }

const char* typeName(const json& v) {
    switch (v.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "a boolean";
        case json::value_t::string: return "a string";
        case json::value_t::array: return "an array";
        case json::value_t::object: return "an object";
        case json::value_t::number_float: return "a fractional number";
        // Signed and unsigned integers both end up here; the parser uses the unsigned type for
        // whole numbers without a minus sign.
        default: return "a number";
    }
}

ApiError badParam(std::string message) { return ApiError{400, "InvalidParameter", std::move(message)}; }

// Display names: 3-25 characters (code points) of letters, digits, blanks, '_', '-' and '.', or
// letters beyond ASCII; no leading or trailing blank.
bool validDisplayName(const std::string& s, std::string& key) {
    // Decodes the UTF-8 by hand, one code point per pass, and refuses the name at the first bad
    // byte or character. The key is cleared at the start and filled just before success, so a
    // refused name leaves it empty.
    size_t count = 0;
    key.clear();
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the sequence length: 0xC3 >> 5 is 6, so two bytes. A continuation
        // byte such as 0x80 matches no pattern, gives 0 and is refused, as is a sequence that runs
        // past the end of the string.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) return false;
        // The mask keeps the payload bits of the lead byte. For C3 A9 it is 0x7f >> 2 = 0x1f,
        // leaving 3; the loop then adds six bits per byte, and 3 << 6 | 0x29 makes 0xE9.
        uint32_t cp = len == 1 ? c : c & (0x7f >> len);
        for (size_t k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) return false;
            cp = cp << 6 | (cc & 0x3f);
        }
        if (len == 1) {
            if (!(std::isalnum(c) || c == ' ' || c == '_' || c == '-' || c == '.')) return false;
        } else {
            // Refuses the control characters U+0080 to U+009F, surrogate halves, which have no
            // place in UTF-8, and values beyond the last Unicode code point.
            if (cp < 0xA0 || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
            // Refuses overlong forms, which would give one character several spellings: E0 83 A9
            // also decodes to 0xE9, but three bytes have to mean at least 0x800.
            if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000)) return false;
            // Line and paragraph separators, zero-width characters, direction marks and the byte
            // order mark cannot be seen, so names differing in them alone would look the same.
            if (cp == 0x2028 || cp == 0x2029 || (cp >= 0x200B && cp <= 0x200F) || cp == 0xFEFF) return false;
        }
        i += len;
        ++count;
    }
    // The limits count code points, not bytes. An empty string leaves here, so front() and back()
    // below have a character to look at.
    if (count < 3 || count > 25) return false;
    if (s.front() == ' ' || s.back() == ' ') return false;
    // Names are compared in full Unicode case folding, not only ASCII letter case.
    key = displayNameKey(s);
    return true;
}

bool validCustomId(const std::string& s) {
    if (s.empty() || s.size() > 100) return false;
    for (unsigned char c : s)
        if (!(std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == ':')) return false;
    return true;
}

// SR belongs to the day stored beside it. With srDay 19999 and today 20000 the answer is 0, though
// the row still holds the old number, so readers must compare the day before using p.sr.
json currencies(const PlayerRow& p, int64_t today) {
    return {{"PT", p.pt}, {"SR", p.srDay == today ? p.sr : 0}};
}

// A player without a display name gets an explicit null, so the key is present either way. Both
// branches are wrapped in json because the conditional operator needs one common type.
json accountInfo(const PlayerRow& p) {
    return {{"playerId", p.id},
            {"displayName", p.displayName ? json(*p.displayName) : json(nullptr)},
            {"created", isoUtcZ(p.createdAt)}};
}

}  // namespace

// ---- Params ----------------------------------------------------------------------------------

Params::Params(const json& obj, std::initializer_list<const char*> required, std::initializer_list<const char*> optional)
    : obj_(obj) {
    // This has to come first, since the key checks below make sense for an object alone. The
    // reader keeps a reference to the JSON, not a copy, so the value must outlive it.
    if (!obj.is_object()) throw badParam(fmt::format("the parameters must be a JSON object, not {}", typeName(obj)));
    // Only presence is checked here: a required key holding null passes and is refused later by
    // the typed reader, with "not null" in the message.
    for (const char* k : required)
        if (!obj.contains(k)) throw badParam(fmt::format("missing parameter \"{}\"", k));
    for (auto& [k, v] : obj.items()) {
        bool known = false;
        for (const char* r : required) known = known || k == r;
        for (const char* o : optional) known = known || k == o;
        if (!known) {
            // Keeps a long key from being echoed in full: of 50 bytes the first 40 are shown,
            // followed by "...". The cut counts bytes and may split a UTF-8 character, which
            // jsonResponse() then writes as U+FFFD.
            std::string shown = k.size() > 40 ? k.substr(0, 40) + "..." : k;
            throw badParam(fmt::format("unexpected parameter \"{}\"", json(shown).get<std::string>()));
        }
    }
}

// An optional parameter set to null counts as missing, so callers fall back to their default. at()
// differs: it asks for the key alone and hands a null on to the type checks.
bool Params::has(const char* key) const { return obj_.contains(key) && !obj_.at(key).is_null(); }

// The constructor has already vouched for the required keys, so this throw is for an optional key
// read without asking has() first. The reference returned points into the caller's JSON.
const json& Params::at(const char* key) const {
    if (!obj_.contains(key)) throw badParam(fmt::format("missing parameter \"{}\"", key));
    return obj_.at(key);
}

const json& Params::raw(const char* key) const { return at(key); }

int64_t Params::integer(const char* key, int64_t min, int64_t max) const {
    const json& v = at(key);
    // The test is on how the number was written: 5.0 and 1e3 are parsed as floating point and
    // refused, although their values are whole.
    if (!v.is_number_integer())
        throw badParam(fmt::format("\"{}\" must be a whole number, not {}", key, typeName(v)));
    // Must come before the conversion to int64_t, which would wrap: 18446744073709551615 would
    // turn into -1 and could then fall inside a range that allows negative numbers.
    if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
        throw badParam(fmt::format("\"{}\" must be between {} and {}", key, min, max));
    int64_t x = v.get<int64_t>();
    if (x < min || x > max) throw badParam(fmt::format("\"{}\" must be between {} and {}", key, min, max));
    return x;
}

double Params::number(const char* key, double min, double max) const {
    const json& v = at(key);
    if (!v.is_number()) throw badParam(fmt::format("\"{}\" must be a number, not {}", key, typeName(v)));
    double x = v.get<double>();
    // NaN compares false with both bounds and would slip through the range test without
    // isfinite(). Whole numbers are accepted here and converted.
    if (!std::isfinite(x) || x < min || x > max)
        throw badParam(fmt::format("\"{}\" must be a number between {} and {}", key, min, max));
    return x;
}

// The limit is in bytes, so text beyond ASCII reaches it with fewer characters. The length is
// checked through a reference, and the string is copied only once it fits.
std::string Params::string(const char* key, size_t maxLen) const {
    const json& v = at(key);
    if (!v.is_string()) throw badParam(fmt::format("\"{}\" must be a string, not {}", key, typeName(v)));
    const auto& s = v.get_ref<const std::string&>();
    if (s.size() > maxLen) throw badParam(fmt::format("\"{}\" is longer than {} bytes", key, maxLen));
    return s;
}

bool Params::boolean(const char* key) const {
    const json& v = at(key);
    if (!v.is_boolean()) throw badParam(fmt::format("\"{}\" must be true or false, not {}", key, typeName(v)));
    return v.get<bool>();
}

// ---- Service ---------------------------------------------------------------------------------

Service::Service(const Settings& s)
    : settings_(s), clock_(s.clock ? s.clock : std::make_shared<SystemClock>()),
      playerLimit_(s.ratePerSecond, s.rateBurst), loginLimit_(s.loginPerSecond, s.loginBurst),
      addPointLimit(static_cast<double>(s.addPointPerMinute) / 60.0, static_cast<double>(s.addPointPerMinute)) {
    // The order of these steps matters: the logger comes first, the schema is migrated before the
    // sandbox is built on the store, and the in-process provider is built on the sandbox. Members
    // are destroyed in reverse order of declaration, so the provider goes before the sandbox and
    // the sandbox before the store; keep their order in the class.
    log_ = std::make_unique<Logger>(s.logLevel, s.logSink, clock_);
    store_ = std::make_unique<Store>(db::openDatabase(s.db, {s.sqliteFlushEachCommit}), s.dbPoolSize);
    store_->migrate();
    sandbox_ = std::make_unique<Sandbox>(*store_, settings_, clock_);
    // An empty base address selects the in-process sandbox. route() tests the same setting before
    // it opens the /v0/ endpoints, so the two conditions have to agree.
    if (s.paymentBaseUrl.empty())
        provider_ = makeSandboxProvider(*sandbox_);
    else
        provider_ = makeHttpProvider(s.paymentBaseUrl, s.paymentClientId, s.paymentClientSecret);
    // The log records whether a client secret was given, not its value.
    log_->info("store_ready", {{"store", store_->describe()}, {"schema", latestSchemaVersion()},
                               {"payments", s.paymentBaseUrl.empty() ? "sandbox (in process)" : s.paymentBaseUrl},
                               {"client_id", s.paymentClientId},
                               {"client_secret", s.paymentClientSecret.empty() ? "generated" : "set"}});
    if (!s.paymentBaseUrl.empty() && s.paymentClientSecret.empty())
        log_->warn("payment_secret_missing", {{"detail", "a payment base address is set but no client secret"}});
    // Runs last, once the store, the sandbox and the payment provider are all in place.
    recoverPayouts();
}

Service::~Service() = default;

// A wait above zero from take() means refused. It travels in ApiError::retryAfter, and handle()
// writes it unchanged into the Retry-After header, which HTTP defines in seconds. The key prefixes
// "ip:" and "p:" are chosen by the callers.
void Service::limit(RateLimiter& limiter, const std::string& key) {
    if (int64_t wait = limiter.take(key); wait > 0)
        throw ApiError{429, "TooManyRequests", "too many requests; try again later", wait};
}

// Resolves a ticket to a player id in two steps, first the cache and then the store. The query
// form is accepted just for callers that ask for it, which here is document(), and only if the
// header gave no ticket.
std::string Service::authenticate(const Request& req, bool queryTicket) {
    std::string ticket;
    if (auto it = req.headers.find("authorization"); it != req.headers.end()) {
        const std::string& h = it->second;
        if (h.rfind("Bearer ", 0) == 0) ticket = h.substr(7);
    }
    // Realtime-database clients pass the ticket as "?auth=" the way that REST form does.
    if (ticket.empty() && queryTicket)
        if (auto it = req.query.find("auth"); it != req.query.end()) ticket = it->second;
    if (ticket.empty()) throw ApiError{401, "NotAuthenticated", "a session ticket is required (Authorization: Bearer ...)"};
    // A wrong length is refused before any hashing or store access. Tickets come from
    // crypto::randomToken() in login(), so a change to the length of those tokens has to be made
    // here too.
    if (ticket.size() != 43) throw ApiError{401, "InvalidTicket", "the session ticket is invalid or expired"};
    // Two clocks are needed: expiry is a moment on the server clock, while the age of a cache
    // entry is measured on the steady clock, so setting the wall clock cannot lengthen or shorten
    // it.
    const int64_t t = now();
    const int64_t steady = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now().time_since_epoch())
                               .count();
    const int64_t ttl = settings_.ticketCacheSeconds * 1000;
    // login() hands the store the same hash, so neither the store call nor the cache map holds the
    // ticket itself.
    const std::string hash = crypto::hashToken(ticket);
    if (ttl > 0) {
        // The lock covers the map alone and is released before the store is asked, so a slow query
        // does not hold up other requests. At worst two requests with the same uncached ticket
        // both ask the store and write equal entries.
        std::lock_guard lock(ticketMu_);
        if (auto it = tickets_.find(hash); it != tickets_.end()) {
            // With a cache time of 30 seconds, ttl is 30000 and an entry checked at steady time
            // 1000000 serves up to 1029999. A hit does not renew checkedAt; if it did, a ticket in
            // constant use would never be checked against the store again.
            if (t < it->second.expiresAt && steady - it->second.checkedAt < ttl) return it->second.playerId;
            tickets_.erase(it);
        }
    }
    auto session = store_->session(hash, t);
    if (!session) throw ApiError{401, "InvalidTicket", "the session ticket is invalid or expired"};
    if (ttl > 0) {
        std::lock_guard lock(ticketMu_);
        if (tickets_.size() >= 100'000) tickets_.clear();  // a flood of tickets only costs lookups
        tickets_[hash] = VerifiedTicket{session->playerId, session->expiresAt, steady};
    }
    return session->playerId;
}

// The place where exceptions become answers. ApiError does not derive from std::exception and so
// needs its own clause. For store and internal errors the detail goes to the log and the client
// gets a fixed text.
Response Service::handle(const Request& req) {
    try {
        return route(req);
    } catch (const ApiError& e) {
        Response r = jsonResponse(e.status, {{"status", e.status}, {"error", e.code}, {"message", e.message}});
        if (e.retryAfter > 0) r.headers.emplace_back("Retry-After", std::to_string(e.retryAfter));
        return r;
    } catch (const db::DbError& e) {
        log_->error("store_error", {{"path", req.path}, {"detail", e.what()}});
        // A busy store is temporary, so it is told apart from other store errors with a 503 that
        // invites another try.
        if (e.kind() == db::DbError::Kind::Busy)
            return jsonResponse(503, {{"status", 503}, {"error", "Busy"}, {"message", "the server is busy; try again"}});
        return jsonResponse(500, {{"status", 500}, {"error", "InternalError"}, {"message", "internal error"}});
    } catch (const std::exception& e) {
        log_->error("internal_error", {{"path", req.path}, {"detail", e.what()}});
        return jsonResponse(500, {{"status", 500}, {"error", "InternalError"}, {"message", "internal error"}});
    }
}

// Tests run from special to general: two exact paths, then the prefixes with rules of their own,
// then /v1/. An unknown prefix gives 404 before the method is looked at, while GET on a /v1/ path
// gives 405.
Response Service::route(const Request& req) {
    const std::string& p = req.path;
    if (req.method == "GET" && p == "/health") return health();
    if (req.method == "GET" && p == "/api/ip") return worldTime(req);
    // Documents branch off before the POST and body rules: they take GET and PUT, allow the ticket
    // in the query, and do their own authentication and rate limiting.
    if (p.rfind("/rtdb/", 0) == 0) return document(req);
    // The sandbox plays the payment service only while no real one is configured.
    if (p.rfind("/v0/", 0) == 0 && settings_.sandboxEnabled && settings_.paymentBaseUrl.empty()) return sandbox(req);
    if (p.rfind("/v1/", 0) != 0) throw ApiError{404, "NotFound", "no such endpoint"};
    if (req.method != "POST") throw ApiError{405, "MethodNotAllowed", "use POST with a JSON body"};

    json body = parseBody(req.body);
    if (!body.is_object()) throw ApiError{400, "InvalidJson", "the request body must be a JSON object"};
    // No player is known yet, so the limit is keyed by the remote address and is taken before
    // login() reaches the store.
    if (p == "/v1/login") {
        limit(loginLimit_, "ip:" + req.remoteAddr);
        return login(req, body);
    }
    // Checked ahead of the ticket, so an unknown path answers 404 rather than 401. A new endpoint
    // needs an entry here and a branch below: the final return takes whatever is left as a
    // function call, so a listed path without a branch would run execute().
    static const std::vector<std::string> kKnown = {"/v1/account",        "/v1/display-name",   "/v1/statistics",
                                                    "/v1/statistics/update", "/v1/leaderboard", "/v1/leaderboard/around",
                                                    "/v1/inventory",      "/v1/functions/execute"};
    if (std::find(kKnown.begin(), kKnown.end(), p) == kKnown.end()) throw ApiError{404, "NotFound", "no such endpoint"};
    std::string player = authenticate(req);
    // Comes after authentication, so the key is a verified player id. document() uses the same
    // limiter and key, so both draw on one allowance.
    limit(playerLimit_, "p:" + player);
    if (p == "/v1/account") {
        // The temporary reader exists for its constructor, which refuses a body with any parameter
        // in it.
        Params(body, {});
        return account(player);
    }
    if (p == "/v1/display-name") return displayName(player, body);
    if (p == "/v1/statistics") return getStatistics(player, body);
    if (p == "/v1/statistics/update") return updateStatistics(player, body);
    if (p == "/v1/leaderboard") return leaderboard(player, body, false);
    if (p == "/v1/leaderboard/around") return leaderboard(player, body, true);
    if (p == "/v1/inventory") return inventory(player, body);
    return execute(player, body);
}

// Creates a session for a custom id, and an account too if asked. The purge further down is
// claimed by a compare-and-exchange on lastPurgeMs_, so of several logins arriving together one
// does the sweep, and the next is due more than an hour later.
Response Service::login(const Request&, const json& body) {
    Params prm(body, {"customId"}, {"createAccount", "infoRequestParameters"});
    std::string customId = prm.string("customId", 100);
    if (!validCustomId(customId))
        throw badParam("\"customId\" must be 1-100 letters, digits, '-', '_', '.' or ':'");
    bool create = prm.has("createAccount") ? prm.boolean("createAccount") : false;
    // Checked for its type alone; the answer carries the same payload whatever the object asks
    // for.
    if (prm.has("infoRequestParameters") && !prm.raw("infoRequestParameters").is_object())
        throw badParam("\"infoRequestParameters\" must be an object");

    const int64_t t = now();
    // The plain ticket goes out once, in this answer; the store is given its hash, which
    // authenticate() computes again from what the client sends.
    const std::string ticket = crypto::randomToken();
    // The setting is in seconds and the clock in milliseconds: a lifetime of 3600 adds 3600000.
    const int64_t expires = t + settings_.ticketLifetimeSeconds * 1000;
    auto out = store_->login(customId, create, crypto::hashToken(ticket), t, expires);
    if (!out) throw ApiError{404, "AccountNotFound", "no account for this custom id; log in with createAccount"};

    // Expired tickets are swept now and then, not on every request.
    if (int64_t last = lastPurgeMs_.load(); t - last > 3'600'000 && lastPurgeMs_.compare_exchange_strong(last, t))
        store_->purgeExpiredSessions(t);

    log_->info("login", {{"player", out->player.id}, {"created", out->created}});
    return jsonResponse(200, {{"sessionTicket", ticket},
                              {"playerId", out->player.id},
                              {"newlyCreated", out->created},
                              {"ticketExpires", isoUtcZ(expires)},
                              {"infoResultPayload",
                               {{"userVirtualCurrency", currencies(out->player, utcDay(t))},
                                {"accountInfo", accountInfo(out->player)}}}});
}

Response Service::account(const std::string& player) {
    auto p = store_->player(player);
    // A valid ticket does not prove that the player row can still be found, so the empty result is
    // handled before it is dereferenced.
    if (!p) throw ApiError{404, "AccountNotFound", "account not found"};
    return jsonResponse(200, {{"accountInfo", accountInfo(*p)}});
}

Response Service::displayName(const std::string& player, const json& body) {
    Params prm(body, {"displayName"});
    // The longest valid name is 25 code points of 4 bytes, or 100 bytes, so this cap turns away
    // nothing that validDisplayName() would accept.
    std::string name = prm.string("displayName", 200);
    std::string key;
    if (!validDisplayName(name, key))
        throw ApiError{400, "InvalidDisplayName",
                       "a display name has 3 to 25 characters: letters, digits, blanks, '_', '-' or '.'"};
    // The name goes in as typed, together with the folded key used for comparison. Whether it is
    // free is settled inside this one call; a separate check beforehand could be out of date by
    // the time of the write.
    if (!store_->setDisplayName(player, name, key))
        throw ApiError{409, "NameNotAvailable", "this display name is already taken"};
    return jsonResponse(200, {{"displayName", name}});
}

Response Service::updateStatistics(const std::string& player, const json& body) {
    Params prm(body, {"statistics"});
    const json& list = prm.raw("statistics");
    if (!list.is_array() || list.empty() || list.size() > 10)
        throw badParam("\"statistics\" must be an array of 1 to 10 entries");
    struct Update {
        std::string name;
        ResetPeriod period;
        int64_t value;
    };
    // All entries are read and checked before the first write, so a bad third entry refuses the
    // request without the first two having been stored.
    std::vector<Update> updates;
    for (const json& e : list) {
        Params item(e, {"statisticName", "value"});
        std::string name = item.string("statisticName", 64);
        auto period = statisticPeriod(name);
        if (!period) throw badParam("unknown statistic; the statistics are Daily, PlayerScore and Monthly");
        updates.push_back({name, *period, item.integer("value", 0, settings_.maxScore)});
    }
    // One instant serves the whole request, so each version and its nextReset belong to the same
    // period even if a reset passes while the loop runs.
    const int64_t t = now();
    Response r;
    std::string& out = r.body;
    out.reserve(40 + 110 * updates.size());
    out += "{\"statistics\":[";
    for (size_t i = 0; i < updates.size(); ++i) {
        const Update& u = updates[i];
        int64_t version = periodVersion(u.period, t);
        // The answer reports the value the store returns, which need not be the one just sent.
        int64_t best = store_->updateStatistic(player, u.name, version, u.value, t);
        if (i > 0) out += ',';
        out += '{';
        // The keys follow in alphabetical order: nextReset, statisticName, value, version. A new
        // field has to be put in its sorted place to keep the text equal to the library's.
        appendKey(out, "nextReset");
        appendString(out, isoUtcZ(nextResetMs(u.period, t)));
        out += ',';
        appendKey(out, "statisticName");
        appendString(out, u.name);
        out += ',';
        appendKey(out, "value");
        appendInt(out, best);
        out += ',';
        appendKey(out, "version");
        appendInt(out, version);
        out += '}';
    }
    out += "]}";
    return r;
}

Response Service::getStatistics(const std::string& player, const json& body) {
    Params(body, {});
    const int64_t t = now();
    json out = json::array();
    for (const char* name : {"Daily", "PlayerScore", "Monthly"}) {
        // Dereferenced without a check, so the three names in this loop must remain names that
        // statisticPeriod() knows.
        auto period = *statisticPeriod(name);
        int64_t version = periodVersion(period, t);
        auto v = store_->statistic(player, name, version);
        // A missing value for the current period is written as null, which keeps it apart from a
        // score of 0.
        out.push_back({{"statisticName", name}, {"value", v ? json(*v) : json(nullptr)}, {"version", version},
                       {"nextReset", isoUtcZ(nextResetMs(period, t))}});
    }
    return jsonResponse(200, {{"statistics", out}});
}

Response Service::leaderboard(const std::string& player, const json& body, bool around) {
    // The two forms accept different keys: startPosition has no meaning around a player and is
    // refused there as unexpected. A pointer is used because the reader has no default constructor
    // and holds a reference, so it cannot be assigned later.
    std::unique_ptr<Params> prm =
        around ? std::make_unique<Params>(body, std::initializer_list<const char*>{"statisticName"},
                                          std::initializer_list<const char*>{"maxResultsCount"})
               : std::make_unique<Params>(body, std::initializer_list<const char*>{"statisticName"},
                                          std::initializer_list<const char*>{"startPosition", "maxResultsCount"});
    std::string name = prm->string("statisticName", 64);
    auto period = statisticPeriod(name);
    if (!period) throw badParam("unknown statistic; the statistics are Daily, PlayerScore and Monthly");
    // Left out or null, the count is 1 around a player and 10 for the plain list; a given count
    // must lie between 1 and 100.
    int64_t count = prm->has("maxResultsCount") ? prm->integer("maxResultsCount", 1, 100) : (around ? 1 : 10);
    int64_t start = !around && prm->has("startPosition") ? prm->integer("startPosition", 0, 1'000'000) : 0;
    const int64_t t = now();
    int64_t version = periodVersion(*period, t);
    auto rows = around ? store_->aroundPlayer(player, name, version, count) : store_->leaderboard(name, version, start, count);
    Response r;
    std::string& out = r.body;
    // An estimate that saves reallocations: ten rows reserve 120 + 900 = 1020 bytes. Longer names
    // still fit, as the string grows when needed.
    out.reserve(120 + 90 * rows.size());
    out += '{';
    appendKey(out, "leaderboard");
    out += '[';
    for (size_t i = 0; i < rows.size(); ++i) {
        const LeaderboardEntry& e = rows[i];
        if (i > 0) out += ',';
        out += '{';
        appendKey(out, "displayName");
        if (e.displayName)
            appendString(out, *e.displayName);
        else
            out += "null";
        out += ',';
        appendKey(out, "playerId");
        appendString(out, e.playerId);
        out += ',';
        appendKey(out, "position");
        appendInt(out, e.position);
        out += ',';
        appendKey(out, "value");
        appendInt(out, e.value);
        out += '}';
    }
    out += "],";
    appendKey(out, "nextReset");
    appendString(out, isoUtcZ(nextResetMs(*period, t)));
    out += ',';
    appendKey(out, "statisticName");
    appendString(out, name);
    out += ',';
    appendKey(out, "version");
    appendInt(out, version);
    out += '}';
    return r;
}

Response Service::inventory(const std::string& player, const json& body) {
    Params(body, {});
    auto p = store_->player(player);
    if (!p) throw ApiError{404, "AccountNotFound", "account not found"};
    // Starting from an array matters for a player without items: a default json value would be
    // written as null instead of [].
    json items = json::array();
    for (auto& i : store_->inventory(player))
        items.push_back({{"itemId", i.itemId}, {"itemInstanceId", i.instanceId}, {"granted", isoUtcZ(i.grantedAt)}});
    return jsonResponse(200, {{"inventory", items}, {"virtualCurrency", currencies(*p, utcDay(now()))}});
}

Response Service::execute(const std::string& player, const json& body) {
    Params prm(body, {"functionName"}, {"functionParameter", "generatePlayStreamEvent"});
    std::string name = prm.string("functionName", 64);
    // Read for its type check alone; the value is dropped.
    if (prm.has("generatePlayStreamEvent")) prm.boolean("generatePlayStreamEvent");
    // Stays null when the parameter is missing or JSON null, so functions must test it before use.
    // Otherwise it points into body, which outlives the call.
    const json* params = nullptr;
    if (prm.has("functionParameter")) {
        params = &prm.raw("functionParameter");
        if (!params->is_object()) throw badParam("\"functionParameter\" must be a JSON object");
    }
    auto& table = functions();
    auto it = table.find(name);
    if (it == table.end()) throw ApiError{404, "FunctionNotFound", "no server function of that name"};
    auto started = std::chrono::steady_clock::now();
    // The time is fixed once here, so a function using call.now works with a single instant
    // throughout.
    FunctionCall call{player, params, {}, now()};
    json result = it->second(*this, call);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    json logs = json::array();
    for (auto& l : call.logs) logs.push_back({{"level", "Info"}, {"message", l}});
    // value() throws on anything but an object, so each function has to return one. A result
    // without "success" is logged as false, and a function that reports failure is still answered
    // with HTTP 200.
    log_->info("function", {{"player", player}, {"function", name}, {"success", result.value("success", false)}});
    return jsonResponse(200, {{"functionName", name}, {"functionResult", result}, {"logs", logs}, {"executionTimeMs", ms}});
}

Response Service::worldTime(const Request& req) {
    const int64_t t = now();
    int64_t day = utcDay(t);
    auto c = civilFromDays(day);
    // The 11 is 4 for that Thursday plus 7, which keeps the sum positive for days before 1970. Day
    // 0 gives 4, day 3 gives 14 % 7 = 0, a Sunday, and day -5 gives 6, a Saturday.
    int64_t dow = ((day % 7) + 11) % 7;  // 1970-01-01 was a Thursday; Sunday = 0
    // Days since 1 January plus one, so counting starts at 1 and 1 February is 32.
    int64_t doy = day - daysFromCivil(c.year, 1, 1) + 1;
    return jsonResponse(200, {{"abbreviation", "UTC"},
                              {"client_ip", req.remoteAddr},
                              {"datetime", isoUtc(t)},
                              {"day_of_week", dow},
                              {"day_of_year", doy},
                              {"dst", false},
                              {"timezone", "Etc/UTC"},
                              {"unixtime", t / 1000},
                              {"utc_datetime", isoUtc(t)},
                              {"utc_offset", "+00:00"}});
}

Response Service::health() {
    // The status code carries the result as well, so a probe can go by 200 or 503 without reading
    // the body.
    bool ok = store_->healthy();
    return jsonResponse(ok ? 200 : 503, {{"status", ok ? "ok" : "store unavailable"},
                                         {"store", store_->dialect() == db::Dialect::Postgres ? "postgresql" : "sqlite"},
                                         {"schema", latestSchemaVersion()},
                                         {"time", isoUtcZ(now())}});
}

// Realtime-database style documents: PUT/GET /rtdb/<path>.json. The game keeps a player's
// payment-account details under that account's gamer tag, so a document is bound to the tag its
// last path segment names: only the player whose linked payment account carries that tag may
// read or write it. Nobody can claim a tag's document before its holder writes it.
Response Service::document(const Request& req) {
    // route() has matched the prefix, so six characters can be dropped. "/rtdb/users/abc.json"
    // becomes "users/abc.json", then "users/abc", and the tag is "abc".
    std::string p = req.path.substr(6);
    if (p.size() < 6 || p.compare(p.size() - 5, 5, ".json") != 0)
        throw ApiError{404, "NotFound", "documents are addressed as /rtdb/<path>.json"};
    p.resize(p.size() - 5);
    if (p.size() > 256) throw badParam("document path is too long");
    // segLen is the length of the segment being read, so a '/' that finds it at 0 means a leading
    // or doubled slash. segments counts slashes: seven of them, making eight segments, are the
    // most the check after the loop lets through.
    size_t segments = 0, segLen = 0;
    for (char c : p) {
        if (c == '/') {
            if (segLen == 0) throw badParam("document path has an empty segment");
            segLen = 0;
            ++segments;
            continue;
        }
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.'))
            throw badParam("document path segments hold only letters, digits, '_', '-' and '.'");
        ++segLen;
    }
    // A segLen of 0 after the loop means that the path ended in a slash, which the loop itself
    // does not catch.
    if (segLen == 0 || segments >= 8 || p.find("..") != std::string::npos) throw badParam("bad document path");
    const std::string tag = p.substr(p.rfind('/') == std::string::npos ? 0 : p.rfind('/') + 1);
    std::string player = authenticate(req, true);
    limit(playerLimit_, "p:" + player);
    if (req.method != "GET" && req.method != "PUT") throw ApiError{405, "MethodNotAllowed", "documents take GET and PUT"};
    using db::Value;
    // Runs on the connection of the transaction it is called in, together with the read or write
    // it guards; checked apart, the tag could pass to another player in between. A player without
    // a linked account holds no tag.
    auto holdsTag = [&](db::Connection& c) {
        auto r = c.exec("SELECT gamertag FROM payment_accounts WHERE player_id = ?", {Value(player)});
        return !r.empty() && r.rows[0].str(0) == tag;
    };
    const ApiError notYours{403, "Forbidden",
                            "this document belongs to the player whose payment account carries the gamer tag \"" + tag +
                                "\""};
    if (req.method == "GET") {
        // Two kinds of nothing must stay apart: nullopt means that the player does not hold the
        // tag and gives 403, while an empty result means that no document exists yet.
        auto r = store_->transact(false, [&](db::Connection& c) -> std::optional<db::Result> {
            if (!holdsTag(c)) return std::nullopt;
            return c.exec("SELECT body FROM documents WHERE path = ?", {Value(p)});
        });
        if (!r) throw notYours;
        // A document that does not exist is answered with 200 and a JSON null, not with 404.
        if (r->empty()) return jsonResponse(200, nullptr);
        Response out;
        out.body = r->rows[0].str(0);
        return out;
    }
    // Needed because parseBody() reads an empty body as {}, which would replace the stored
    // document with an empty object.
    if (req.body.empty()) throw ApiError{400, "InvalidJson", "the request body must hold a JSON value"};
    json body = parseBody(req.body);
    // The parsed value is written out anew, so what is stored is compact JSON, and a later GET can
    // send it back without parsing it.
    std::string text = body.dump();
    bool ok = store_->transact(true, [&](db::Connection& c) {
        if (!holdsTag(c)) return false;
        // The owner follows the tag: a tag linked anew to another player moves its document along.
        c.exec("INSERT INTO documents(path, owner, body, updated_at) VALUES (?, ?, ?, ?) "
               "ON CONFLICT (path) DO UPDATE SET owner = excluded.owner, body = excluded.body, "
               "updated_at = excluded.updated_at",
               {Value(p), Value(player), Value(text), Value(now())});
        return true;
    });
    if (!ok) throw notYours;
    Response out;
    out.body = text;
    return out;
}

// The payment-service sandbox: authorisation with PKCE, code exchange, the account, payouts.
Response Service::sandbox(const Request& req) {
    // These errors use the OAuth field names instead of the status, error and message form of
    // handle(). A non-empty error in the sandbox's answer marks a refusal.
    auto oauthError = [](const Sandbox::HttpAnswer& a) {
        return jsonResponse(a.status, {{"error", a.error}, {"error_description", a.description}});
    };
    if (req.path == "/v0/oauth2/authorize" && req.method == "GET") {
        auto a = sandbox_->authorize(req.query);
        if (!a.error.empty()) return oauthError(a);
        Response r;
        r.status = 302;
        r.headers.emplace_back("Location", a.location);
        r.contentType = "text/plain";
        r.body = "Redirecting to the app";
        log_->info("sandbox_authorize", {});
        return r;
    }
    if (req.path == "/v0/oauth2/token" && req.method == "POST") {
        // Form and JSON bodies are both brought into one map of strings, so token() sees no
        // difference between them.
        std::map<std::string, std::string> form;
        auto ct = req.headers.count("content-type") ? req.headers.at("content-type") : std::string();
        // Compares the beginning only, since a parameter such as "; charset=utf-8" may follow the
        // type.
        if (ct.rfind("application/x-www-form-urlencoded", 0) == 0) {
            form = parseQuery(req.body);
        } else {
            json j = parseBody(req.body);
            if (!j.is_object()) throw ApiError{400, "InvalidJson", "the request body must be a JSON object"};
            for (auto& [k, v] : j.items()) {
                if (!v.is_string()) throw badParam(fmt::format("\"{}\" must be a string", k.size() > 40 ? k.substr(0, 40) : k));
                form[k] = v.get<std::string>();
            }
        }
        auto a = sandbox_->token(form);
        if (!a.error.empty()) return oauthError(a);
        return jsonResponse(200, {{"access_token", a.accessToken}, {"token_type", "Bearer"}, {"expires_in", 3600},
                                  {"scope", "user"}});
    }
    if (req.path == "/v0/oauth2/user" && req.method == "GET") {
        std::string h = req.headers.count("authorization") ? req.headers.at("authorization") : std::string();
        // Without a bearer header the sandbox is not asked; the empty result leads to the same 401
        // as an unknown token.
        auto acc = h.rfind("Bearer ", 0) == 0 ? sandbox_->user(h.substr(7)) : std::nullopt;
        if (!acc) return jsonResponse(401, {{"success", false}, {"message", "invalid or expired access token"}});
        return jsonResponse(200, {{"success", true},
                                  {"data", {{"id", acc->id}, {"gamertag", acc->gamertag}, {"email", acc->email}}}});
    }
    if (req.path == "/v0/payouts" && req.method == "POST") {
        json body = parseBody(req.body);
        Params prm(body, {"gamertag", "amount", "reference"}, {"description"});
        std::string key = req.headers.count("apikey") ? req.headers.at("apikey") : std::string();
        auto o = sandbox_->payout(key, prm.string("gamertag", 64), prm.integer("amount", 1, 1'000'000),
                                  prm.string("reference", 128), prm.has("description") ? prm.string("description", 256) : "");
        // A refused payout is reported in the payment service's own form, with success and
        // message, while bad parameters are thrown and take the form of handle().
        if (!o.ok) return jsonResponse(400, {{"success", false}, {"message", o.error}});
        return jsonResponse(200, {{"success", true}, {"data", {{"id", o.value}, {"status", "completed"}}}});
    }
    // Reached for an unknown path and also for a known one with the wrong method, so both give
    // 404.
    throw ApiError{404, "NotFound", "no such payment endpoint"};
}

}  // namespace hv::server
