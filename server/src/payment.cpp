/*
 * Implements the payment side twice behind one interface: Sandbox plays the payment service out of
 * the store's database, and the HTTP provider talks to one at a base URL. A sandbox sign-in runs
 * from authorize(), which issues a code, through token(), which trades the code for an access
 * token, to user(), which turns the token into an account. Codes and tokens are stored as hashes
 * with an expiry, and these rows link the three calls. Both provider classes fold the last two
 * steps into exchangeCode() and pass payouts on under a caller's reference.
 */
#include "payment.h"

#include <httplib.h>

#include "blocking.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

#include "crypto.h"

namespace hv::server {

using db::Value;
using nlohmann::json;

namespace {
// Ten minutes. token() tests expires_at <= now, so a code issued at 1,000 is refused from 601,000
// on.
constexpr int64_t kCodeLifetimeMs = 10 * 60 * 1000;
constexpr int64_t kTokenLifetimeMs = 60 * 60 * 1000;

bool allOf(std::string_view s, size_t minLen, size_t maxLen, bool (*ok)(char)) {
    return s.size() >= minLen && s.size() <= maxLen && std::all_of(s.begin(), s.end(), ok);
}
bool b64urlChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; }
// RFC 7636 code verifier characters.
bool unreservedChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == '~';
}
bool tagChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-'; }
bool printableChar(char c) { return c > 0x20 && c < 0x7f; }

std::string get(const std::map<std::string, std::string>& m, const std::string& k) {
    auto it = m.find(k);
    return it == m.end() ? std::string() : it->second;
}

// A non-empty error is what marks a failed answer; SandboxProvider tests that field and not the
// status.
Sandbox::HttpAnswer fail(int status, std::string error, std::string description) {
    Sandbox::HttpAnswer a;
    a.status = status;
    a.error = std::move(error);
    a.description = std::move(description);
    return a;
}
}  // namespace

// Works on unsigned bytes, so c >> 4 stays within 0 to 15 and a non-ASCII UTF-8 character becomes
// several escapes.
std::string urlEncode(std::string_view s) {
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// Decodes form and query text, where '+' means a space, so a literal plus has to arrive as "%2B".
// A bad or cut-off escape is copied as it stands.
std::string urlDecode(std::string_view s) {
    std::string out;
    auto val = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && val(s[i + 1]) >= 0 && val(s[i + 2]) >= 0) {
            out += static_cast<char>(val(s[i + 1]) * 16 + val(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Splits at '&' and '=' before decoding, so "%26" inside a value cannot end it. "a=1&a=2&b" gives
// a as "1" and b as an empty string.
std::map<std::string, std::string> parseQuery(std::string_view q) {
    std::map<std::string, std::string> out;
    while (!q.empty()) {
        auto amp = q.find('&');
        auto part = q.substr(0, amp);
        auto eq = part.find('=');
        std::string key = urlDecode(part.substr(0, eq));
        std::string value = eq == std::string_view::npos ? std::string() : urlDecode(part.substr(eq + 1));
        if (!key.empty()) out.emplace(std::move(key), std::move(value));  // the first of repeated keys wins
        if (amp == std::string_view::npos) break;
        q.remove_prefix(amp + 1);
    }
    return out;
}

// After the matching prefix the host must end, at the end of the string, a slash or a port; a
// longer name that merely begins with localhost is refused.
bool isLoopbackHttpUri(std::string_view uri) {
    // RFC 8252 section 7.3: a loopback redirect on any port, for native apps on the desktop.
    for (std::string_view host : {"http://127.0.0.1", "http://localhost", "http://[::1]"}) {
        if (uri.substr(0, host.size()) != host) continue;
        auto rest = uri.substr(host.size());
        if (rest.empty() || rest[0] == '/') return true;
        if (rest[0] != ':') return false;
        size_t i = 1;
        while (i < rest.size() && std::isdigit(static_cast<unsigned char>(rest[i]))) ++i;
        // i counts the colon too, so a limit of 6 allows five digits. In ":8080/cb" i stops at 5,
        // on the slash; another character there, such as '@', is refused.
        if (i == 1 || i > 6) return false;
        return i == rest.size() || rest[i] == '/';
    }
    return false;
}

Sandbox::Sandbox(Store& store, const Settings& s, std::shared_ptr<Clock> clock)
    : store_(store), clock_(std::move(clock)), clientId_(s.paymentClientId), clientSecret_(s.paymentClientSecret),
      redirects_(s.paymentRedirectUris) {
    // An empty secret could equal the empty string get() returns for a missing client_secret, so a
    // random one takes its place.
    if (clientSecret_.empty()) clientSecret_ = crypto::randomToken();
}

bool Sandbox::redirectAllowed(const std::string& uri) const {
    if (uri.empty() || uri.size() > 512) return false;
    // The URI goes unescaped into the redirect location, so spaces, line ends and other control
    // characters must not get in.
    if (!std::all_of(uri.begin(), uri.end(), printableChar)) return false;
    // The code is appended at the end of the URI, where a fragment would swallow it.
    if (uri.find('#') != std::string::npos) return false;
    if (std::find(redirects_.begin(), redirects_.end(), uri) != redirects_.end()) return true;
    return isLoopbackHttpUri(uri);
}

// Checks the request, finds or creates the sandbox user and answers 302 with a one-time code.
// Refusals are answered directly, and fail() sets no location, so nothing is sent to a
// redirect_uri that failed its check.
Sandbox::HttpAnswer Sandbox::authorize(const std::map<std::string, std::string>& q) {
    const std::string redirect = get(q, "redirect_uri");
    if (!redirectAllowed(redirect)) return fail(400, "invalid_request", "redirect_uri is not registered for this client");
    if (!crypto::constantTimeEqual(get(q, "client_id"), clientId_)) return fail(400, "unauthorized_client", "unknown client_id");
    if (get(q, "response_type") != "code") return fail(400, "unsupported_response_type", "response_type must be code");
    if (get(q, "code_challenge_method") != "S256")
        return fail(400, "invalid_request", "code_challenge_method must be S256");
    const std::string challenge = get(q, "code_challenge");
    // A SHA-256 digest has 256 bits; at 6 bits a character, unpadded Base64 needs 43 characters.
    if (!allOf(challenge, 43, 43, b64urlChar))
        return fail(400, "invalid_request", "code_challenge must be 43 URL-safe Base64 characters");
    const std::string state = get(q, "state");
    if (state.size() > 512) return fail(400, "invalid_request", "state is too long");
    std::string scope = get(q, "scope");
    if (!scope.empty() && scope != "user") return fail(400, "invalid_scope", "only the scope user is offered");
    std::string hint = get(q, "login_hint");
    if (!hint.empty() && !allOf(hint, 1, 32, tagChar))
        return fail(400, "invalid_request", "login_hint must be 1-32 letters, digits, '.', '_' or '-'");

    const std::string code = crypto::randomToken();
    const int64_t now = clock_->nowMs();
    store_.transact(true, [&](db::Connection& c) {
        // The hint names the gamer tag: signing in again with it finds the same user and id.
        // Without a hint a random tag is drawn.
        std::string tag = hint.empty() ? "player_" + crypto::hex(crypto::randomBytes(4)) : hint;
        auto u = c.exec("SELECT id FROM sandbox_users WHERE gamertag = ?", {Value(tag)});
        std::string userId;
        if (u.empty()) {
            userId = Store::newId();
            c.exec("INSERT INTO sandbox_users(id, gamertag, email) VALUES (?, ?, ?)",
                   {Value(userId), Value(tag), Value(tag + "@sandbox.invalid")});
        } else {
            userId = u.rows[0].str(0);
        }
        c.exec("INSERT INTO sandbox_codes(code_hash, user_id, client_id, redirect_uri, challenge, expires_at) "
               "VALUES (?, ?, ?, ?, ?, ?)",
               {Value(crypto::hashToken(code)), Value(userId), Value(clientId_), Value(redirect), Value(challenge),
                Value(now + kCodeLifetimeMs)});
    });
    HttpAnswer a;
    a.status = 302;
    // A redirect that already has a query gets '&', so "/cb?a=1" grows to "/cb?a=1&code=...".
    // Encoding state keeps an '&' in it from adding parameters.
    a.location = redirect + (redirect.find('?') == std::string::npos ? "?" : "&") + "code=" + urlEncode(code) +
                 "&state=" + urlEncode(state);
    return a;
}

// The client is authenticated before the code is looked at, and the verifier's shape is checked
// before the database is touched.
Sandbox::HttpAnswer Sandbox::token(const std::map<std::string, std::string>& f) {
    if (get(f, "grant_type") != "authorization_code")
        return fail(400, "unsupported_grant_type", "grant_type must be authorization_code");
    if (!crypto::constantTimeEqual(get(f, "client_id"), clientId_) ||
        !crypto::constantTimeEqual(get(f, "client_secret"), clientSecret_))
        return fail(401, "invalid_client", "client authentication failed");
    const std::string code = get(f, "code"), verifier = get(f, "code_verifier"), redirect = get(f, "redirect_uri");
    if (!allOf(verifier, 43, 128, unreservedChar))
        return fail(400, "invalid_request", "code_verifier must be 43-128 unreserved characters");
    if (code.empty() || code.size() > 256) return fail(400, "invalid_grant", "unknown or used code");
    const int64_t now = clock_->nowMs();
    const std::string token = crypto::randomToken();
    auto answer = store_.transact(true, [&](db::Connection& c) -> HttpAnswer {
        std::string sql = "SELECT user_id, client_id, redirect_uri, challenge, expires_at, used FROM sandbox_codes "
                          "WHERE code_hash = ?";
        // On Postgres the row stays locked until the transaction ends, so two requests with the
        // same code take turns.
        if (c.dialect() == db::Dialect::Postgres) sql += " FOR UPDATE";
        auto r = c.exec(sql, {Value(crypto::hashToken(code))});
        // The columns count from 0 in SELECT order: 4 is expires_at, 5 is used. The empty test has
        // to come first, since rows[0] needs a row to have been found.
        if (r.empty() || r.rows[0].i64(5) != 0 || r.rows[0].i64(4) <= now)
            return fail(400, "invalid_grant", "unknown, expired or already used code");
        const auto& row = r.rows[0];
        if (row.str(1) != get(f, "client_id")) return fail(400, "invalid_grant", "code was issued to another client");
        if (row.str(2) != redirect) return fail(400, "invalid_grant", "redirect_uri does not match the authorisation");
        // S256: BASE64URL(SHA256(verifier)) must equal the challenge given at authorisation.
        if (!crypto::constantTimeEqual(crypto::base64url(crypto::sha256(verifier)), row.str(3)))
            return fail(400, "invalid_grant", "code_verifier does not match the code_challenge");
        auto used = c.exec("UPDATE sandbox_codes SET used = 1 WHERE code_hash = ? AND used = 0",
                           {Value(crypto::hashToken(code))});
        // The WHERE clause repeats used = 0, so where no row lock was taken the update itself
        // decides: one request changes the row, and a later one gets affected == 0.
        if (used.affected != 1) return fail(400, "invalid_grant", "code already used");
        c.exec("INSERT INTO sandbox_tokens(token_hash, user_id, expires_at) VALUES (?, ?, ?)",
               {Value(crypto::hashToken(token)), Value(row.str(0)), Value(now + kTokenLifetimeMs)});
        HttpAnswer ok;
        ok.accessToken = token;
        return ok;
    });
    return answer;
}

// Gives nullopt for an unknown as well as an expired token, so callers cannot tell them apart. At
// expires_at itself the token has ended, as with codes.
std::optional<PaymentAccount> Sandbox::user(const std::string& accessToken) {
    if (accessToken.empty() || accessToken.size() > 256) return std::nullopt;
    return store_.transact(false, [&](db::Connection& c) -> std::optional<PaymentAccount> {
        auto r = c.exec("SELECT u.id, u.gamertag, u.email FROM sandbox_tokens t JOIN sandbox_users u ON u.id = t.user_id "
                        "WHERE t.token_hash = ? AND t.expires_at > ?",
                        {Value(crypto::hashToken(accessToken)), Value(clock_->nowMs())});
        if (r.empty()) return std::nullopt;
        return PaymentAccount{r.rows[0].str(0), r.rows[0].str(1), r.rows[0].str(2)};
    });
}

// Records a payout as a row and answers with its id. The key, the amount (1 to 1,000,000) and the
// lengths are checked before a transaction is opened.
Outcome<std::string> Sandbox::payout(const std::string& apiKey, const std::string& gamertag, int64_t sats,
                                     const std::string& reference, const std::string& description) {
    Outcome<std::string> out;
    if (!crypto::constantTimeEqual(apiKey, clientSecret_)) {
        out.error = "payment service refused the api key";
        return out;
    }
    if (sats <= 0 || sats > 1'000'000) {
        out.error = "amount out of range";
        return out;
    }
    if (reference.empty() || reference.size() > 128 || description.size() > 256) {
        out.error = "bad reference or description";
        return out;
    }
    return store_.transact(true, [&](db::Connection& c) {
        Outcome<std::string> o;
        auto u = c.exec("SELECT id FROM sandbox_users WHERE gamertag = ?", {Value(gamertag)});
        if (u.empty()) {
            o.error = "unknown gamer tag";
            return o;
        }
        // A repeated reference returns the id of the earlier payout as a success, so a caller can
        // retry after a lost answer.
        auto prior = c.exec("SELECT id FROM sandbox_payouts WHERE reference = ?", {Value(reference)});
        if (!prior.empty()) {
            o.ok = true;
            o.value = prior.rows[0].str(0);
            return o;
        }
        std::string id = "sbx_" + crypto::hex(crypto::randomBytes(8));
        c.exec("INSERT INTO sandbox_payouts(id, reference, gamertag, amount, description, created_at) "
               "VALUES (?, ?, ?, ?, ?, ?)",
               {Value(id), Value(reference), Value(gamertag), Value(sats), Value(description), Value(clock_->nowMs())});
        o.ok = true;
        o.value = id;
        return o;
    });
}

namespace {

// Calls the Sandbox directly in the process. It holds a reference, so the Sandbox must outlive the
// provider.
class SandboxProvider final : public PaymentProvider {
public:
    explicit SandboxProvider(Sandbox& s) : s_(s) {}
    Outcome<PaymentAccount> exchangeCode(const CodeExchange& r) override {
        Outcome<PaymentAccount> out;
        // The secret comes from the sandbox itself, so it matches even when it was generated at
        // random.
        auto a = s_.token({{"grant_type", "authorization_code"},
                           {"client_id", r.clientId},
                           {"client_secret", s_.clientSecret()},
                           {"code", r.code},
                           {"code_verifier", r.verifier},
                           {"redirect_uri", r.redirectUri}});
        if (!a.error.empty()) {
            out.error = a.description;
            return out;
        }
        auto acc = s_.user(a.accessToken);
        if (!acc) {
            out.error = "payment service did not return the account";
            return out;
        }
        out.ok = true;
        out.value = *acc;
        return out;
    }
    Outcome<std::string> payout(const std::string& tag, int64_t sats, const std::string& ref,
                                const std::string& desc) override {
        return s_.payout(s_.clientSecret(), tag, sats, ref, desc);
    }

private:
    Sandbox& s_;
};

// Talks JSON over HTTP to the service. Each call makes its own client and waits for the answer
// inside a BlockingScope.
class HttpProvider final : public PaymentProvider {
public:
    HttpProvider(std::string base, std::string id, std::string secret)
        : clientId_(std::move(id)), secret_(std::move(secret)) {
        // base = scheme://host[:port][/prefix/]
        auto scheme = base.find("://");
        auto slash = scheme == std::string::npos ? std::string::npos : base.find('/', scheme + 3);
        origin_ = slash == std::string::npos ? base : base.substr(0, slash);
        prefix_ = slash == std::string::npos ? "/" : base.substr(slash);
        // prefix_ holds at least a slash here, so back() is valid. Request paths are appended
        // without a leading slash and rely on this one.
        if (prefix_.back() != '/') prefix_ += '/';
    }

    Outcome<PaymentAccount> exchangeCode(const CodeExchange& r) override {
        BlockingScope waiting;
        Outcome<PaymentAccount> out;
        auto cli = client();
        json body = {{"client_id", r.clientId}, {"client_secret", secret_}, {"code", r.code},
                     {"code_verifier", r.verifier}, {"grant_type", "authorization_code"}, {"redirect_uri", r.redirectUri}};
        auto res = cli.Post((prefix_ + "v0/oauth2/token").c_str(), body.dump(), "application/json");
        if (!res) {
            out.error = "payment service unreachable";
            return out;
        }
        // The false argument turns off exceptions: a body that is not JSON gives a discarded
        // value, for which is_object() is false. Parsing comes before the status test because an
        // error answer may carry error_description.
        json tok = json::parse(res->body, nullptr, false);
        if (res->status != 200 || !tok.is_object() || !tok.contains("access_token") || !tok["access_token"].is_string()) {
            std::string why = tok.is_object() && tok.contains("error_description") && tok["error_description"].is_string()
                                  ? tok["error_description"].get<std::string>()
                                  : "code exchange refused";
            out.error = why;
            return out;
        }
        httplib::Headers h = {{"Authorization", "Bearer " + tok["access_token"].get<std::string>()}};
        auto ures = cli.Get((prefix_ + "v0/oauth2/user").c_str(), h);
        if (!ures || ures->status != 200) {
            out.error = "payment service did not return the account";
            return out;
        }
        json u = json::parse(ures->body, nullptr, false);
        if (!u.is_object() || !u.contains("data") || !u["data"].is_object()) {
            out.error = "payment service answered an unreadable account";
            return out;
        }
        const json& d = u["data"];
        auto str = [&](const char* k) { return d.contains(k) && d[k].is_string() ? d[k].get<std::string>() : std::string(); };
        out.value = {str("id"), str("gamertag"), str("email")};
        // An account needs its id and gamer tag; an empty email is accepted.
        out.ok = !out.value.id.empty() && !out.value.gamertag.empty();
        if (!out.ok) out.error = "payment service answered an incomplete account";
        return out;
    }

    Outcome<std::string> payout(const std::string& tag, int64_t sats, const std::string& ref,
                                const std::string& desc) override {
        BlockingScope waiting;
        Outcome<std::string> out;
        auto cli = client();
        json body = {{"gamertag", tag}, {"amount", sats}, {"reference", ref}, {"description", desc}};
        auto res = cli.Post((prefix_ + "v0/payouts").c_str(), {{"apikey", secret_}}, body.dump(), "application/json");
        // No HTTP answer came back. A read timeout ends here too, so this error does not prove
        // that the payout was not made.
        if (!res) {
            out.error = "payment service unreachable";
            return out;
        }
        json j = json::parse(res->body, nullptr, false);
        // is_object() has to be tested before value(), which throws on other JSON types. A 200
        // alone is not enough: success must be true as well.
        if (res->status != 200 || !j.is_object() || !j.value("success", false)) {
            out.error = j.is_object() && j.contains("message") && j["message"].is_string() ? j["message"].get<std::string>()
                                                                                          : "payout refused";
            return out;
        }
        out.ok = true;
        // A missing id does not undo the success; value is then left as it was constructed.
        if (j.contains("data") && j["data"].is_object() && j["data"].contains("id") && j["data"]["id"].is_string())
            out.value = j["data"]["id"].get<std::string>();
        return out;
    }

private:
    // The timeouts are in seconds and apply to each request, so the two in exchangeCode() can wait
    // longer together.
    httplib::Client client() {
        httplib::Client c(origin_);
        c.set_connection_timeout(5);
        c.set_read_timeout(10);
        c.set_write_timeout(10);
        return c;
    }
    std::string origin_, prefix_, clientId_, secret_;
};

}  // namespace

std::unique_ptr<PaymentProvider> makeSandboxProvider(Sandbox& sandbox) { return std::make_unique<SandboxProvider>(sandbox); }

// The URL is split once, in the constructor; no connection is made until a call needs it.
std::unique_ptr<PaymentProvider> makeHttpProvider(const std::string& baseUrl, const std::string& clientId,
                                                  const std::string& clientSecret) {
    return std::make_unique<HttpProvider>(baseUrl, clientId, clientSecret);
}

}  // namespace hv::server
