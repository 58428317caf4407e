// Settings from flags and HV_SERVER_* environment variables: one table names every setting once,
// so the flag, the variable and the help text cannot drift apart.
#include <fmt/format.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "hv/server/server.h"
#include "wheel.h"

namespace hv::server {
namespace {

using Setter = bool (*)(Settings&, const std::string&, std::string&);

// Both entry points work from these rows: applyEnvironment looks up the variable built from key,
// and applyArguments compares key with the flag as typed. A setter returns false with the reason
// in its last argument and leaves Settings as it was; the caller puts the flag or variable name in
// front of that reason.
struct Option {
    const char* key;   // flag "--key", variable "HV_SERVER_KEY" (dashes become underscores)
    const char* arg;   // placeholder in the help text
    const char* help;
    // A plain function pointer, so a setter cannot carry state. Limits and target fields are
    // therefore template arguments of setInt, setRate and setSmallInt rather than captured values.
    Setter set;
};

// Writes out only on success, so a caller may pass the settings field itself. Both bounds are
// inclusive.
bool parseInt(const std::string& text, int64_t min, int64_t max, int64_t& out, std::string& error) {
    // strtoll sets errno on overflow but never clears it, so a stale ERANGE from an earlier call
    // would reject a good number.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    // Empty text needs its own test, because strtoll then stops at the terminating zero and
    // returns 0, which would look like a valid number. The *end test refuses trailing characters:
    // "12x" stops at the x. A number too large for 64 bits comes back clamped, and ERANGE tells it
    // from a real one.
    if (text.empty() || *end != '\0' || errno == ERANGE || v < min || v > max) {
        error = fmt::format("expected a whole number between {} and {}, got \"{}\"", min, max, text);
        return false;
    }
    out = v;
    return true;
}

// Same contract as parseInt, for fractions. errno is not needed here: overflow yields infinity,
// which isfinite refuses.
bool parseDouble(const std::string& text, double min, double max, double& out, std::string& error) {
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // The isfinite test must stay even with a range check beside it: strtod accepts "nan", and
    // both comparisons with NaN are false, so the range alone would let it through.
    if (text.empty() || *end != '\0' || !std::isfinite(v) || v < min || v > max) {
        error = fmt::format("expected a number between {} and {}, got \"{}\"", min, max, text);
        return false;
    }
    out = v;
    return true;
}

// Each combination of field and limits becomes a function of its own with the Setter signature,
// which is what lets the table hold it. The field is handed to parseInt as the output and must be
// an int64_t; int fields use setSmallInt.
template <int64_t Settings::*Field, int64_t Min, int64_t Max>
bool setInt(Settings& s, const std::string& v, std::string& e) {
    return parseInt(v, Min, Max, s.*Field, e);
}

// Fractions are accepted, so "0.5" allows one call in two seconds when the field is a rate. The
// burst sizes go through here as well and share the upper bound of one million.
template <double Settings::*Field>
bool setRate(Settings& s, const std::string& v, std::string& e) {
    return parseDouble(v, 0, 1e6, s.*Field, e);  // 0 turns the limit off
}

bool setListen(Settings& s, const std::string& v, std::string& e) {
    std::string host = s.host, port = v;
    if (!v.empty() && v[0] == '[') {
        auto close = v.find(']');
        // The length test comes before v[close + 1] is read, so "[::1]" with nothing after the
        // bracket is refused instead of being indexed past its last character.
        if (close == std::string::npos || close + 1 >= v.size() || v[close + 1] != ':') {
            e = "expected [IPv6]:PORT";
            return false;
        }
        host = v.substr(1, close - 1);
        port = v.substr(close + 2);
    } else if (auto colon = v.rfind(':'); colon != std::string::npos) {
        host = v.substr(0, colon);
        port = v.substr(colon + 1);
    }
    // Reached with an empty host by ":8080" and "[]:8080". Beyond this the host text is not
    // examined here.
    if (host.empty()) {
        e = "empty host";
        return false;
    }
    int64_t p = 0;
    // Host and port are stored only after both have passed, so a bad port cannot leave a new host
    // beside the old port.
    if (!parseInt(port, 0, 65535, p, e)) return false;
    s.host = host;
    s.port = static_cast<int>(p);
    return true;
}

bool setDb(Settings& s, const std::string& v, std::string& e) {
    // rfind with position 0 is a starts-with test. The conditional picks the rule by prefix: after
    // "sqlite:", which is 7 characters long, at least one character of path must follow; other
    // text must begin with one of the two PostgreSQL schemes. What follows the scheme is not
    // checked here.
    if (v.rfind("sqlite:", 0) == 0 ? v.size() > 7
                                   : v.rfind("postgresql://", 0) == 0 || v.rfind("postgres://", 0) == 0) {
        s.db = v;
        return true;
    }
    e = "expected sqlite:PATH or postgresql://...";
    return false;
}

// Parsed as 64 bits and narrowed afterwards; the limit of 1024 guarantees that the cast to int
// loses nothing. The same pattern serves setPool, setBody and setKeepAlive.
bool setThreads(Settings& s, const std::string& v, std::string& e) {
    int64_t n = 0;
    if (!parseInt(v, 1, 1024, n, e)) return false;
    s.threads = static_cast<int>(n);
    return true;
}

// The minimum of 1 matters, since every query in the store has to borrow a connection.
bool setPool(Settings& s, const std::string& v, std::string& e) {
    int64_t n = 0;
    if (!parseInt(v, 1, 256, n, e)) return false;
    s.dbPoolSize = static_cast<int>(n);
    return true;
}

// The range runs from 1 KiB to 16 MiB, both included.
bool setBody(Settings& s, const std::string& v, std::string& e) {
    int64_t n = 0;
    if (!parseInt(v, 1024, 16 * 1024 * 1024, n, e)) return false;
    s.maxBodyBytes = static_cast<size_t>(n);
    return true;
}

// The table is parsed here only to refuse a bad list at startup with parseWheelTable's own
// message. What is stored is the text, not the parsed pieces.
bool setWheelPieces(Settings& s, const std::string& v, std::string& e) {
    if (!parseWheelTable(v, e)) return false;
    s.wheelPieces = v;
    return true;
}

// 0 is refused, so keep-alive cannot be switched off through this option.
bool setKeepAlive(Settings& s, const std::string& v, std::string& e) {
    int64_t n = 0;
    if (!parseInt(v, 1, 300, n, e)) return false;
    s.keepAliveSeconds = static_cast<int>(n);
    return true;
}

// The counterpart of setInt for int fields. Min and Max are themselves int, so a value that passes
// parseInt always fits the cast.
template <int Settings::*Field, int Min, int Max>
bool setSmallInt(Settings& s, const std::string& v, std::string& e) {
    int64_t n = 0;
    if (!parseInt(v, Min, Max, n, e)) return false;
    s.*Field = static_cast<int>(n);
    return true;
}

// Shared by the payment text options. A text of exactly maxLen bytes still passes, and a longer
// one is refused rather than cut, since a shortened address or secret would only fail later and
// less clearly.
bool setText(std::string& field, const std::string& v, size_t maxLen, std::string& e) {
    if (v.size() > maxLen) {
        e = fmt::format("longer than {} characters", maxLen);
        return false;
    }
    field = v;
    return true;
}

bool setPaymentUrl(Settings& s, const std::string& v, std::string& e) {
    if (!v.empty() && v.rfind("http://", 0) != 0 && v.rfind("https://", 0) != 0) {
        e = "expected an http:// or https:// address (or nothing for the built-in sandbox)";
        return false;
    }
    return setText(s.paymentBaseUrl, v, 512, e);
}
bool setClientId(Settings& s, const std::string& v, std::string& e) {
    if (v.empty()) {
        e = "the client id may not be empty";
        return false;
    }
    return setText(s.paymentClientId, v, 256, e);
}
bool setClientSecret(Settings& s, const std::string& v, std::string& e) {
    return setText(s.paymentClientSecret, v, 1024, e);
}
// Writes the same field as setClientSecret, so whichever is applied last wins: for variables that
// is the file, which comes later in the table, and for flags the one further right on the command
// line.
bool setClientSecretFile(Settings& s, const std::string& v, std::string& e) {
    std::ifstream in(v, std::ios::binary);
    if (!in) {
        e = "cannot read the file";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string secret = ss.str();
    // Text files usually end in a newline, which would otherwise become part of the secret and
    // make it differ from the one the payment service knows. Spaces at the end go too, while
    // leading ones stay. The length limit applies to what remains.
    while (!secret.empty() && (secret.back() == '\n' || secret.back() == '\r' || secret.back() == ' '))
        secret.pop_back();
    return setText(s.paymentClientSecret, secret, 1024, e);
}
bool setRedirects(Settings& s, const std::string& v, std::string&) {
    // The given list replaces the previous one, defaults included, instead of adding to it. "a,,b"
    // gives a and b, and an empty value leaves no entries. Spaces around a comma are kept as part
    // of the address.
    s.paymentRedirectUris.clear();
    std::string item;
    std::stringstream ss(v);
    while (std::getline(ss, item, ','))
        if (!item.empty()) s.paymentRedirectUris.push_back(item);
    return true;
}
// Only these exact lower-case spellings count. Anything else is an error, so a typing mistake
// cannot silently turn the sandbox on or off.
bool setSandbox(Settings& s, const std::string& v, std::string& e) {
    if (v == "1" || v == "true" || v == "on") {
        s.sandboxEnabled = true;
    } else if (v == "0" || v == "false" || v == "off") {
        s.sandboxEnabled = false;
    } else {
        e = "expected on or off";
        return false;
    }
    return true;
}
// The mode is kept as a flag: "full" sets it and "normal" clears it.
bool setSqliteSync(Settings& s, const std::string& v, std::string& e) {
    if (v == "normal" || v == "full") {
        s.sqliteFlushEachCommit = v == "full";
        return true;
    }
    e = "expected normal or full";
    return false;
}

bool setLogLevel(Settings& s, const std::string& v, std::string& e) {
    static const std::pair<const char*, LogLevel> kLevels[] = {
        {"debug", LogLevel::Debug}, {"info", LogLevel::Info}, {"warn", LogLevel::Warn},
        {"error", LogLevel::Error}, {"off", LogLevel::Off}};
    // Comparing a std::string with a const char* compares the characters, so the match is exact
    // and case-sensitive. An unknown name leaves the level unchanged.
    for (auto& [name, level] : kLevels)
        if (v == name) {
            s.logLevel = level;
            return true;
        }
    e = "expected debug, info, warn, error or off";
    return false;
}

// Shared upper bound for large amounts. It lies millions of times below the int64_t maximum, which
// leaves room for adding such values up.
constexpr int64_t kBig = 1'000'000'000'000;

// Row order matters twice: usageText prints in this order, and applyEnvironment applies in it, so
// payment-client-secret-file overrides payment-client-secret. Keys must be unique, and a key whose
// value is confidential must contain "secret", because the error messages decide by that word what
// to hide. Defaults quoted in the help are plain text and have to be changed together with the
// initial values in Settings.
const Option kOptions[] = {
    {"listen", "HOST:PORT", "address to listen on (default 127.0.0.1:8787; port 0 picks a free one)", setListen},
    {"db", "URL", "sqlite:PATH (default sqlite:hoopvane-server.db, created on first start) or postgresql://...",
     setDb},
    {"threads", "N",
     "request threads (default 64; about one a core runs at a time, the others stand by for requests "
     "waiting on the payment service)",
     setThreads},
    {"db-pool", "N", "database connections (default 32)", setPool},
    {"sqlite-sync", "MODE",
     "normal (default: the journal is flushed at checkpoints; a killed server loses nothing it answered) or full "
     "(flushed at every commit: a crash of the machine loses nothing answered either; slower)",
     setSqliteSync},
    {"max-body-bytes", "N", "largest accepted request body (default 65536)", setBody},
    {"keep-alive", "SECONDS", "how long an idle connection stays open (default 2)", setKeepAlive},
    {"request-timeout", "SECONDS", "time a whole request (head and body) may take to arrive (default 10)",
     setSmallInt<&Settings::requestTimeoutSeconds, 1, 300>},
    {"max-connections-per-address", "N", "open connections per client address (default 256)",
     setSmallInt<&Settings::maxConnectionsPerAddress, 1, 1'000'000>},
    {"max-connections", "N", "open connections in all (default 4096)",
     setSmallInt<&Settings::maxConnections, 1, 1'000'000>},
    {"ticket-lifetime", "SECONDS", "session ticket lifetime (default 86400)",
     setInt<&Settings::ticketLifetimeSeconds, 60, 365 * 86400>},
    {"ticket-cache", "SECONDS", "how long a verified ticket is trusted before the store is asked again (default 2; 0 = never)",
     setInt<&Settings::ticketCacheSeconds, 0, 3600>},
    {"add-point-max", "N", "largest \"addPoint\" amount in one call (default 1000)",
     setInt<&Settings::addPointMaxPerCall, 1, kBig>},
    {"add-point-daily-cap", "N", "points one player may add per UTC day (default 2000)",
     setInt<&Settings::addPointDailyCap, 0, kBig>},
    {"add-point-per-minute", "N", "\"addPoint\" calls per player and minute (default 30; 0 = no limit)",
     setInt<&Settings::addPointPerMinute, 0, 1'000'000>},
    {"withdraw-daily-limit", "SATS", "sats one player may cash out per UTC day (default 200)",
     setInt<&Settings::withdrawDailyLimit, 0, kBig>},
    {"payout-recovery-age", "SECONDS", "age at which a payout left pending is asked for again at start (default 600)",
     setInt<&Settings::payoutRecoveryAgeSeconds, 0, 365 * 86400>},
    {"kelvet-add-max", "N", "largest positive \"addKelvet\" score in one call (default 50)",
     setInt<&Settings::kelvetAddMaxPerCall, 0, 1'000'000>},
    {"kelvet-add-daily-cap", "N", "tokens one player may add per UTC day (default 50)",
     setInt<&Settings::kelvetAddDailyCap, 0, 1'000'000'000>},
    {"fee-daily", "KVT", "entry fee of the daily tournament (default 10)", setInt<&Settings::feeDaily, 0, 1'000'000>},
    {"fee-weekly", "KVT", "entry fee of the weekly tournament (default 10)",
     setInt<&Settings::feeWeekly, 0, 1'000'000>},
    {"fee-monthly", "KVT", "entry fee of the monthly tournament (default 500)",
     setInt<&Settings::feeMonthly, 0, 1'000'000>},
    {"max-score", "N", "highest score a statistic or \"UpdateHighScore\" accepts (default 10000000)",
     setInt<&Settings::maxScore, 1, kBig>},
    {"referral-reward-new", "SATS", "points for the player who redeems a code (default 50)",
     setInt<&Settings::referralRewardNew, 0, 1'000'000>},
    {"referral-reward-referrer", "SATS", "points for the owner of a redeemed code (default 50)",
     setInt<&Settings::referralRewardReferrer, 0, 1'000'000>},
    {"referral-rewards-per-day", "N", "rewarded redemptions per code owner and UTC day (default 20)",
     setInt<&Settings::referralRewardsPerReferrerPerDay, 0, 1'000'000>},
    {"wheel-pieces", "LIST", "the fortune wheel's eight pieces as CATEGORY:AMOUNT:WEIGHT, comma-separated, in wheel "
     "order (Money pays points)", setWheelPieces},
    {"wheel-spins-per-day", "N", "fortune-wheel spins per player and UTC day (default 5)",
     setInt<&Settings::wheelSpinsPerDay, 0, 1'000'000>},
    {"wheel-cooldown", "SECONDS", "wait between two fortune-wheel spins of a player (default 60)",
     setInt<&Settings::wheelCooldownSeconds, 0, 7 * 86400>},
    {"rate-per-second", "R", "calls per player and second (default 20; 0 = no limit)",
     setRate<&Settings::ratePerSecond>},
    {"rate-burst", "N", "burst of calls per player (default 40)", setRate<&Settings::rateBurst>},
    {"login-per-second", "R", "logins per client address and second (default 2; 0 = no limit)",
     setRate<&Settings::loginPerSecond>},
    {"login-burst", "N", "burst of logins per client address (default 30)", setRate<&Settings::loginBurst>},
    {"payment-base-url", "URL", "payment service address; empty uses the built-in sandbox", setPaymentUrl},
    {"payment-client-id", "ID", "OAuth client id at the payment service (default hoopvane-sandbox)", setClientId},
    {"payment-client-secret", "SECRET", "OAuth client secret (prefer the variable or the file; never logged)",
     setClientSecret},
    {"payment-client-secret-file", "PATH", "file holding the OAuth client secret", setClientSecretFile},
    {"payment-redirect-uris", "LIST", "comma-separated redirect addresses the sandbox accepts besides loopback "
                                      "http addresses (default hoopvane://zbd-login)",
     setRedirects},
    {"sandbox", "on|off", "serve the payment sandbox under /v0/ while no payment base address is set (default on)", setSandbox},
    {"log-level", "LEVEL", "debug, info, warn, error or off (default info)", setLogLevel},
};

// "db-pool" becomes "HV_SERVER_DB_POOL". Keys must stay plain ASCII, since toupper is not defined
// for negative char values.
std::string envName(const char* key) {
    std::string out = "HV_SERVER_";
    for (const char* p = key; *p; ++p) out += *p == '-' ? '_' : static_cast<char>(std::toupper(*p));
    return out;
}

}  // namespace

// Stops at the first bad variable; settings from earlier rows stay changed, so after false the
// object should not be used to start. A variable that is set but empty still reaches its setter:
// fine for the payment address, an error for a number.
bool applyEnvironment(Settings& settings, const std::function<const char*(const char*)>& lookup, std::string& error) {
    for (const Option& o : kOptions) {
        std::string name = envName(o.key);
        const char* value = lookup(name.c_str());
        // Null means the variable is not set, and the field keeps the value it had.
        if (!value) continue;
        std::string why;
        if (!o.set(settings, value, why)) {
            // The value itself is not repeated: it may be a secret.
            error = fmt::format("{}: {}", name, std::string_view(o.key).find("secret") != std::string_view::npos
                                                    ? std::string("invalid value")
                                                    : why);
            return false;
        }
    }
    return true;
}

bool applyEnvironment(Settings& settings, std::string& error) {
    // The pointer from getenv is used up before the next lookup, so a later call that reuses its
    // buffer does no harm.
    return applyEnvironment(settings, [](const char* n) { return static_cast<const char*>(std::getenv(n)); }, error);
}

// Accepts "--key value" and "--key=value", from left to right, so a repeated flag ends with its
// last value. Flags win over variables only when this runs after applyEnvironment, since both
// simply overwrite fields. Help returns at once and skips the remaining arguments, though flags
// before it have already been applied.
ArgsOutcome applyArguments(Settings& settings, const std::vector<std::string>& args, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") return ArgsOutcome::Help;
        if (a.rfind("--", 0) != 0) {
            error = fmt::format("unexpected argument \"{}\" (see --help)", a);
            return ArgsOutcome::Error;
        }
        std::string key = a.substr(2), value;
        bool inlineValue = false;
        if (auto eq = key.find('='); eq != std::string::npos) {
            value = key.substr(eq + 1);
            key.resize(eq);
            inlineValue = true;
        }
        const Option* opt = nullptr;
        // Names must match in full; abbreviations are not recognised.
        for (const Option& o : kOptions)
            if (key == o.key) opt = &o;
        if (!opt) {
            error = fmt::format("unknown option --{} (see --help)", key);
            return ArgsOutcome::Error;
        }
        // A separate flag is needed because "--payment-base-url=" gives an empty value on purpose,
        // which an empty string alone could not tell from a missing one.
        if (!inlineValue) {
            if (i + 1 >= args.size()) {
                error = fmt::format("--{} needs a value ({})", key, opt->arg);
                return ArgsOutcome::Error;
            }
            // The next argument is taken whatever it looks like, even when it starts with dashes,
            // and the increment keeps the loop from reading it again as an option.
            value = args[++i];
        }
        std::string why;
        if (!opt->set(settings, value, why)) {
            // Setter messages can quote the value, as parseInt does, so options with "secret" in
            // their name get a fixed text instead.
            error = fmt::format("--{}: {}", key, key.find("secret") != std::string::npos ? "invalid value" : why);
            return ArgsOutcome::Error;
        }
    }
    return ArgsOutcome::Run;
}

std::string usageText() {
    std::string out =
        "Usage: hoopvane-server [OPTIONS]\n"
        "The Hoopvane backend: accounts, balances, statistics and leaderboards, tournaments, cash-out,\n"
        "referrals, world time, the realtime-database PUT and a payment-service sandbox, over HTTP/JSON.\n\n"
        "Every option can also be given as an environment variable (flags win over variables):\n\n";
    for (const Option& o : kOptions) {
        std::string flag = fmt::format("--{} {}", o.key, o.arg);
        // Each option takes two lines: flag and help, then the variable name under the help. The
        // flag column is padded to 36 characters; a longer flag is not cut but pushes its help to
        // the right.
        out += fmt::format("  {:<36} {}\n  {:<36} (${})\n", flag, o.help, "", envName(o.key));
    }
    out += "  --help                               show this text\n\n"
           "The server stops gracefully on SIGINT or SIGTERM. The API is described in server/README.md.\n";
    return out;
}

}  // namespace hv::server
