// The server functions the game calls by name. Each one checks its parameter object strictly,
// decides every balance itself, and makes each change in one transaction that locks the
// player's row first and writes a ledger row beside the change.
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "crypto.h"
#include "periods.h"
#include "service.h"
#include "wheel.h"

namespace hv::server {

using db::Value;
using nlohmann::json;

namespace {

// Token balances are whole millionths held in int64_t, so 1.5 KVT is 1'500'000 and adding or
// subtracting balances has no rounding.
constexpr int64_t kMicro = 1'000'000;           // 1 KVT in the fixed-point unit the store keeps
// The largest amount times kMicro is 1e15, far below the int64_t limit of about 9.2e18 and still
// exact in a double. Products such as score * kMicro and fee * kMicro rely on amounts staying
// within this range.
constexpr int64_t kMaxAmount = 1'000'000'000;   // no single amount of this game comes near it
constexpr int64_t kMaxUnixSeconds = 4'102'444'800;  // 2100-01-01
constexpr const char* kReferralBadge = "referralBadge";

// Returns the error instead of throwing it, so callers write "throw badParam(...)" and the
// compiler sees that the path ends there.
ApiError badParam(std::string message) { return ApiError{400, "InvalidParameter", std::move(message)}; }

// Builds the common answer of nearly all functions here; the referral one has its own shape.
// success = false is for a well-formed call that the rules refuse, such as too low a balance,
// while a malformed call or an unknown account leaves through ApiError instead.
json reply(const char* type, bool success, json data) {
    return {{"type", type}, {"success", success}, {"data", std::move(data)}};
}

// The parameter object of a call: "none" accepts no object or an empty one.
Params params(const FunctionCall& call, std::initializer_list<const char*> required) {
    // Static, so the fallback object is built once and outlives any Params made from it.
    static const json kEmpty = json::object();
    return Params(call.params ? *call.params : kEmpty, required);
}

// Must run inside a write transaction, before anything is decided from the row. The result is a
// copy, and the set... helpers below keep it in step with the table, so a caller can go on reading
// p.pt or p.kvtMicro after a change.
PlayerRow lockRow(db::Connection& c, const std::string& id) {
    auto p = Store::lockPlayer(c, id);
    if (!p) throw ApiError{404, "AccountNotFound", "account not found"};
    return *p;
}

// The sr count is only valid for the day in srDay, so a count from another day reads as 0 without
// any write. For day 100, a row with sr 300 and srDay 99 gives 0; with srDay 100 it gives 300.
int64_t srToday(const PlayerRow& p, int64_t day) { return p.srDay == day ? p.sr : 0; }

// Takes the new balance, not the change, and writes it as an absolute value. That is only right
// while the caller holds the row lock from lockRow, since a balance read earlier could overwrite
// another call's change. Callers also check beforehand that pt does not fall below 0.
void setPoints(db::Connection& c, PlayerRow& p, int64_t pt, const std::string& reason, const std::string& ref,
               int64_t now) {
    c.exec("UPDATE players SET pt = ? WHERE id = ?", {Value(pt), Value(p.id)});
    // The change is worked out from the old p.pt, so p.pt may be updated only after this line.
    // Going from 500 to 380 records a change of -120 and a balance of 380.
    Store::ledger(c, p.id, "PT", pt - p.pt, pt, reason, ref, now);
    p.pt = pt;
}

// The token twin of setPoints, in millionths: the same lock is needed, and p.kvtMicro is likewise
// updated last so that the ledger gets the right difference.
void setKelvet(db::Connection& c, PlayerRow& p, int64_t micro, const std::string& reason, const std::string& ref,
               int64_t now) {
    c.exec("UPDATE players SET kvt_micro = ? WHERE id = ?", {Value(micro), Value(p.id)});
    Store::ledger(c, p.id, "KVT", micro - p.kvtMicro, micro, reason, ref, now);
    p.kvtMicro = micro;
}

// "SR" counts the sats cashed out in the current server day; a new day starts it from 0.
void setRedeemed(db::Connection& c, PlayerRow& p, int64_t day, int64_t sr, const std::string& reason,
                 const std::string& ref, int64_t now) {
    // Taken through srToday so that a stale count does not distort the ledger. If yesterday's sr
    // was 400 and today's first cash-out is 50, the ledger shows a change of +50, not -350.
    int64_t before = srToday(p, day);
    c.exec("UPDATE players SET sr = ?, sr_day = ? WHERE id = ?", {Value(sr), Value(day), Value(p.id)});
    Store::ledger(c, p.id, "SR", sr - before, sr, reason, ref, now);
    p.sr = sr;
    p.srDay = day;
}

// Ties a leaderboard name to its reset period and entry fee. The fee is a pointer to a Settings
// member, so the amount is read from the settings in force at the time of the call and not fixed
// in the table.
struct Tournament {
    const char* statistic;
    ResetPeriod period;
    int64_t Settings::*fee;
};
// The first column is both the value clients send as "leaderBoard" and the statistic name stored
// in tournament_entries, so renaming one would cut existing entries off from their tournament. The
// weekly board is the one called PlayerScore.
constexpr std::array<Tournament, 3> kTournaments = {{{"Daily", ResetPeriod::Daily, &Settings::feeDaily},
                                                     {"PlayerScore", ResetPeriod::Weekly, &Settings::feeWeekly},
                                                     {"Monthly", ResetPeriod::Monthly, &Settings::feeMonthly}}};

// The match is exact and case-sensitive. The returned reference points into kTournaments, which
// lives as long as the program, so callers may keep it and capture it in their transactions.
const Tournament& tournament(const Params& prm) {
    std::string name = prm.string("leaderBoard", 64);
    for (const Tournament& t : kTournaments)
        if (name == t.statistic) return t;
    throw badParam("\"leaderBoard\" must be Daily, PlayerScore or Monthly");
}

bool isEthereumAddress(const std::string& a) {
    // The size test comes first, so the reads of a[0] and a[1] are in range; 42 is the two prefix
    // characters plus 40 digits.
    if (a.size() != 42 || a[0] != '0' || (a[1] != 'x' && a[1] != 'X')) return false;
    // The cast to unsigned char is needed because std::isxdigit has undefined behaviour for
    // negative char values. Digits pass in either case; only the form of the address is tested.
    return std::all_of(a.begin() + 2, a.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// Gives no value when the player has not linked a payment account. There is one row at most per
// player, as getUserData replaces the row on a second link.
std::optional<std::string> linkedGamertag(db::Connection& c, const std::string& player) {
    auto r = c.exec("SELECT gamertag FROM payment_accounts WHERE player_id = ?", {Value(player)});
    if (r.empty()) return std::nullopt;
    return r.rows[0].str(0);
}

// ---- account -------------------------------------------------------------------------------

json createUser(Service& s, FunctionCall& call) {
    params(call, {});
    bool created = s.store().transact(true, [&](db::Connection& c) {
        PlayerRow p = lockRow(c, call.playerId);
        // Makes the call repeatable: a second call changes nothing and still answers with success,
        // only with "exists" in place of "created".
        if (p.kelvetUser) return false;
        c.exec("UPDATE players SET kelvet_user = 1 WHERE id = ?", {Value(p.id)});
        return true;
    });
    call.logs.push_back(created ? "Kelvet user created" : "Kelvet user already exists");
    return reply("createUser", true, created ? "created" : "exists");
}

// ---- points ----------------------------------------------------------------------------------

json getPoints(Service& s, FunctionCall& call) {
    params(call, {});
    // A plain read without the row lock, since nothing is written from it. The balance goes out as
    // text, as in the other point functions.
    auto p = s.store().player(call.playerId);
    if (!p) throw ApiError{404, "AccountNotFound", "account not found"};
    return reply("getPoints", true, std::to_string(p->pt));
}

json getsatRedeemed(Service& s, FunctionCall& call) {
    params(call, {});
    auto p = s.store().player(call.playerId);
    if (!p) throw ApiError{404, "AccountNotFound", "account not found"};
    // Uses srToday so that a player who last cashed out on an earlier day sees 0 even before
    // setsatRedeemed has cleared the stored count.
    return reply("getsatRedeemed", true, std::to_string(srToday(*p, utcDay(call.now))));
}

json addPoint(Service& s, FunctionCall& call) {
    auto prm = params(call, {"amount"});
    const int64_t amount = prm.integer("amount", 1, s.settings().addPointMaxPerCall);
    // Comes after the parameter checks, so a malformed call does not reach the limiter, and before
    // the transaction, so a throttled call does not touch the database. The wait goes into the
    // error for the client.
    if (int64_t wait = s.addPointLimit.take(call.playerId); wait > 0)
        throw ApiError{429, "TooManyRequests", "too many \"addPoint\" calls; try again later", wait};
    const int64_t day = utcDay(call.now), cap = s.settings().addPointDailyCap;
    return s.store().transact(true, [&](db::Connection& c) {
        PlayerRow p = lockRow(c, call.playerId);
        // Read under the row lock; otherwise two calls at once could both see the same count and
        // together go over the cap.
        const int64_t used = Store::counter(c, p.id, day, "addPoint");
        // All or nothing: with a cap of 1000 and 950 used, a call for 100 is refused whole and
        // told that 50 are left. The max with 0 in the message covers a cap that was lowered below
        // what the player already used that day.
        if (used + amount > cap)
            return reply("addPoint", false,
                         fmt::format("Daily points limit reached: {} of {} left today", std::max<int64_t>(0, cap - used),
                                     cap));
        // The counter and the balance change in the same transaction, so points cannot be granted
        // without counting toward the cap.
        Store::addToCounter(c, p.id, day, "addPoint", amount);
        setPoints(c, p, p.pt + amount, "addPoint", "", call.now);
        call.logs.push_back(fmt::format("Added {} points", amount));
        return reply("addPoint", true, std::to_string(p.pt));
    });
}

json subtractPoint(Service& s, FunctionCall& call) {
    auto prm = params(call, {"amount"});
    const int64_t amount = prm.integer("amount", 1, kMaxAmount);
    return s.store().transact(true, [&](db::Connection& c) {
        PlayerRow p = lockRow(c, call.playerId);
        // Compared under the lock, so the balance cannot drop below 0. An amount equal to the
        // balance is allowed and leaves 0.
        if (amount > p.pt) return reply("subtractPoint", false, fmt::format("Not enough points: the balance is {}", p.pt));
        setPoints(c, p, p.pt - amount, "subtractPoint", "", call.now);
        call.logs.push_back(fmt::format("Subtracted {} points", amount));
        return reply("subtractPoint", true, std::to_string(p.pt));
    });
}

json updateHighScore(Service& s, FunctionCall& call) {
    auto prm = params(call, {"amount"});
    const int64_t score = prm.integer("amount", 0, s.settings().maxScore);
    return s.store().transact(true, [&](db::Connection& c) {
        PlayerRow p = lockRow(c, call.playerId);
        // The stored best only rises. A lower or equal score skips the UPDATE, but the score still
        // goes on to the tournaments below: with a best of 500, a 300 leaves the best alone and is
        // passed on as 300. The reply carries the best, not the score just sent.
        const int64_t best = std::max(p.highScore, score);
        if (best != p.highScore) c.exec("UPDATE players SET high_score = ? WHERE id = ?", {Value(best), Value(p.id)});
        // The tournaments rank this game's score in their own period.
        for (const Tournament& t : kTournaments)
            Store::updateStatisticIn(c, p.id, t.statistic, periodVersion(t.period, call.now), score, call.now);
        return reply("UpdateHighScore", true, std::to_string(best));
    });
}

// ---- cash-out ----------------------------------------------------------------------------------

json hasDayPassed(Service& s, FunctionCall& call) {
    params(call, {});
    auto p = s.store().player(call.playerId);
    if (!p) throw ApiError{404, "AccountNotFound", "account not found"};
    const int64_t today = utcDay(call.now);
    // srDay moves to today on the first cash-out or setsatRedeemed of the day, so this is true
    // until one of them runs and false from then to midnight UTC.
    const bool passed = p->srDay < today;
    return reply("hasDayPassed", passed,
                 passed ? "A new day has started" : fmt::format("The day ends at {}", isoUtcZ((today + 1) * 86'400'000)));
}

json setsatRedeemed(Service& s, FunctionCall& call) {
    params(call, {});
    const int64_t today = utcDay(call.now);
    // Only a past day's count is cleared; today's count stays whatever the device says.
    return s.store().transact(true, [&](db::Connection& c) {
        PlayerRow p = lockRow(c, call.playerId);
        // The ledger row of this reset shows a change of 0, because srToday already counts an
        // older day as 0. What really changes is srDay, which makes hasDayPassed answer false from
        // here on.
        if (p.srDay < today) setRedeemed(c, p, today, 0, "dayReset", "", call.now);
        return reply("setsatRedeemed", true, std::to_string(srToday(p, today)));
    });
}

// Gives back a payout that the payment service refused, once (only a pending payout is refunded).
void refundPayout(Service& s, const std::string& payoutId, const std::string& player, int64_t sats, int64_t day,
                  int64_t now) {
    s.store().transact(true, [&](db::Connection& c) {
        // The player's row is locked before the payout row is touched, the same order as in
        // withdraw, so the two cannot wait on each other.
        PlayerRow p = lockRow(c, player);
        // This status change is the gate: only the call that moves the row from pending to failed
        // gets past it. Doing it before the balance change means that a second refund of the same
        // payout, from withdraw or recoverPayouts, finds 0 rows affected and leaves without
        // paying.
        if (c.exec("UPDATE payouts SET status = 'failed' WHERE id = ? AND status = 'pending'", {Value(payoutId)})
                .affected != 1)
            return;
        // The points come back whatever the day is, but the day's count is lowered only if it
        // still belongs to the payout's day. A payout of 200 made on day 100 and refunded after
        // the count has moved to day 101 returns 200 points and leaves day 101's count as it is.
        setPoints(c, p, p.pt + sats, "withdrawRefund", payoutId, now);
        if (p.srDay == day)
            setRedeemed(c, p, day, std::max<int64_t>(0, p.sr - sats), "withdrawRefund", payoutId, now);
    });
}

// Cashes out points as sats, one for one, in three steps: reserve in a transaction, pay outside of
// it, then mark the payout completed or refund it. No row lock is held while the payment service
// is being waited for.
json withdraw(Service& s, FunctionCall& call) {
    auto prm = params(call, {"amount"});
    const int64_t limit = s.settings().withdrawDailyLimit;
    // The range includes negative numbers on purpose, so that they reach the branch below and get
    // its fuller message instead of a plain range error.
    const int64_t asked = prm.integer("amount", -kMaxAmount, kMaxAmount);
    const int64_t today = utcDay(call.now);
    // The game sends what it computed from its mirrors, which is 0 or less once the day's limit
    // is used up; say so rather than only that the number is wrong.
    if (asked <= 0) {
        auto p = s.store().player(call.playerId);
        // Serves only the wording of the error, so an unlocked read is enough. With a limit of 500
        // and 200 cashed out today, the message offers 300 sats.
        const int64_t left = p ? std::max<int64_t>(0, limit - srToday(*p, today)) : 0;
        throw badParam(left > 0 ? fmt::format("\"amount\" must be at least 1 (up to {} sats are left today)", left)
                                : fmt::format("\"amount\" must be at least 1; the {} sats of today are used up", limit));
    }

    // Carries the outcome of step 1 out of the transaction. Either refusal is set and the rest is
    // unused, or refusal stays null and the other fields describe a pending payout that must now
    // be paid or refunded.
    struct Reservation {
        json refusal;  // set when nothing is paid
        std::string payoutId, gamertag;
        int64_t sats = 0;
    };
    // Step 1, one transaction: take the sats from the balance and count them against the day
    // before the payment service is asked, so concurrent calls can never pay more than allowed.
    Reservation res = s.store().transact(true, [&](db::Connection& c) {
        Reservation r;
        PlayerRow p = lockRow(c, call.playerId);
        // Read in the same transaction and copied into the payout row, so a later retry pays the
        // gamertag that was linked at this moment, even if the player has linked another account
        // since.
        auto tag = linkedGamertag(c, p.id);
        if (!tag) {
            r.refusal = reply("withdraw", false, "please login with ZEBEDEE");
            return r;
        }
        const int64_t left = limit - srToday(p, today);
        if (left <= 0) {
            r.refusal = reply("withdraw", false, fmt::format("You can withdraw {} sats in a day; come back tomorrow", limit));
            return r;
        }
        if (p.pt <= 0) {
            r.refusal = reply("withdraw", false, "NOT ENOUGH BALANCE!");
            return r;
        }
        // Pays the smallest of what was asked, the balance and the day's remainder, instead of
        // refusing. Asking for 500 with 300 points and 200 left today pays 200. The checks above
        // guarantee that the result is at least 1.
        r.sats = std::min({asked, p.pt, left});
        // The id is made before the writes because the ledger rows, the payout row and the payment
        // service all use it as the common reference.
        r.payoutId = "po_" + Store::newId();
        r.gamertag = *tag;
        setPoints(c, p, p.pt - r.sats, "withdraw", r.payoutId, call.now);
        setRedeemed(c, p, today, srToday(p, today) + r.sats, "withdraw", r.payoutId, call.now);
        // The pending row is committed together with the debit. If the process stops before step 2
        // ends, this row is what lets recoverPayouts find the payout and finish it.
        c.exec("INSERT INTO payouts(id, player_id, gamertag, amount, day, status, created_at) "
               "VALUES (?, ?, ?, ?, ?, 'pending', ?)",
               {Value(r.payoutId), Value(p.id), Value(r.gamertag), Value(r.sats), Value(today), Value(call.now)});
        return r;
    });
    if (!res.refusal.is_null()) return res.refusal;

    // Step 2: the payout, with the payout id as its reference so that a retry pays once.
    auto paid = s.payments().payout(res.gamertag, res.sats, res.payoutId, "Hoopvane cash-out");
    if (paid.ok) {
        s.store().transact(true, [&](db::Connection& c) {
            // Limited to pending rows so that a payout already settled by recoverPayouts is not
            // marked a second time.
            c.exec("UPDATE payouts SET status = 'completed', provider_ref = ? WHERE id = ? AND status = 'pending'",
                   {Value(paid.value), Value(res.payoutId)});
        });
        s.logger().info("payout", {{"player", call.playerId}, {"payout", res.payoutId}, {"sats", res.sats}});
        call.logs.push_back(fmt::format("Paid {} sats to {}", res.sats, res.gamertag));
        return reply("withdraw", true, fmt::format("{} sats sent to {}", res.sats, res.gamertag));
    }

    // Step 3: the service refused; give the sats back and free the day's count again.
    refundPayout(s, res.payoutId, call.playerId, res.sats, today, call.now);
    s.logger().warn("payout_failed", {{"player", call.playerId}, {"payout", res.payoutId}, {"reason", paid.error}});
    return reply("withdraw", false, "The payment service did not accept the payout; nothing was taken");
}

// ---- token (Kelvet) --------------------------------------------------------------------------

json getKelvet(Service& s, FunctionCall& call) {
    params(call, {});
    auto p = s.store().player(call.playerId);
    if (!p) throw ApiError{404, "AccountNotFound", "account not found"};
    // The number is a double for display, 1'500'000 becoming 1.5; calculations stay on kvtMicro.
    json out = reply("getKelvet", true, static_cast<double>(p->kvtMicro) / kMicro);
    out["dataText"] = kelvetText(p->kvtMicro);  // the exact balance, for readers that want it
    return out;
}

// One function for both directions: a positive score adds tokens under a per-call and a daily cap,
// a negative one takes them and is bounded by the balance alone. score counts whole tokens, while
// the balance is in millionths.
json addKelvet(Service& s, FunctionCall& call) {
    auto prm = params(call, {"score", "type", "timestamp", "isTournamentFee"});
    const int64_t score = prm.integer("score", -kMaxAmount, kMaxAmount);
    const std::string note = prm.string("type", 200);
    prm.integer("timestamp", 0, kMaxUnixSeconds);  // the device's clock: recorded nowhere, trusted for nothing
    const bool fee = prm.boolean("isTournamentFee");
    if (score == 0) throw badParam("\"score\" must not be 0");
    const int64_t maxAdd = s.settings().kelvetAddMaxPerCall, cap = s.settings().kelvetAddDailyCap;
    if (score > maxAdd) throw badParam(fmt::format("\"score\" may add at most {} Kelvet in one call", maxAdd));
    const int64_t day = utcDay(call.now);
    return s.store().transact(true, [&](db::Connection& c) {
        PlayerRow p = lockRow(c, call.playerId);
        if (score > 0) {
            const int64_t used = Store::counter(c, p.id, day, "addKelvet");
            if (used + score > cap)
                return reply("addKelvet", false,
                             fmt::format("Daily Kelvet limit reached: {} of {} left today", std::max<int64_t>(0, cap - used),
                                         cap));
            // The counter is in whole tokens: a score of 3 adds 3 here and 3'000'000 to the
            // balance. Taking tokens does not lower it, so adding 10 and then removing 10 still
            // uses up 10 of the day's cap.
            Store::addToCounter(c, p.id, day, "addKelvet", score);
        } else if (-score * kMicro > p.kvtMicro) {
            return reply("addKelvet", false, fmt::format("Not enough Kelvet: the balance is {}", kelvetText(p.kvtMicro)));
        }
        // The fee flag changes only the reason written to the ledger, not the amount or the
        // checks. The client's "type" text is kept as the ledger reference.
        setKelvet(c, p, p.kvtMicro + score * kMicro, fee ? "addKelvetTournamentFee" : "addKelvet", note, call.now);
        call.logs.push_back(fmt::format("Kelvet changed by {}", score));
        return reply("addKelvet", true, kelvetText(p.kvtMicro));
    });
}

// Takes the tokens from the balance and stores a request with the status 'queued'; nothing is sent
// on chain in this call.
json withdrawKelvet(Service& s, FunctionCall& call) {
    auto prm = params(call, {"address", "amountInKelvet", "symbol", "market", "timestamp"});
    const std::string address = prm.string("address", 64);
    const double amount = prm.number("amountInKelvet", 0, static_cast<double>(kMaxAmount));
    const std::string symbol = prm.string("symbol", 16), market = prm.string("market", 32);
    const int64_t clientTime = prm.integer("timestamp", 0, kMaxUnixSeconds);
    if (!isEthereumAddress(address)) throw badParam("\"address\" must be 0x followed by 40 hexadecimal digits");
    if (symbol != "KELVET") throw badParam("\"symbol\" must be KELVET");
    if (market != "ethereum") throw badParam("\"market\" must be ethereum");
    // Rounds to the nearest millionth, so the product's floating-point error cannot cut off a
    // unit. An amount such as 0.0000004 is above 0 but rounds to 0 millionths, which is why the
    // check for more than 0 is made on micro and not on amount.
    const auto micro = static_cast<int64_t>(std::llround(amount * kMicro));
    if (micro <= 0) throw badParam("\"amountInKelvet\" must be more than 0");
    return s.store().transact(true, [&](db::Connection& c) {
        PlayerRow p = lockRow(c, call.playerId);
        if (micro > p.kvtMicro)
            return reply("withdrawKelvet", false,
                         fmt::format("Insufficient balance: {} Kelvet available", kelvetText(p.kvtMicro)));
        // The same id goes into the ledger, the request and the reply, so a queued withdrawal can
        // be traced back to its debit.
        const std::string id = "kw_" + Store::newId();
        setKelvet(c, p, p.kvtMicro - micro, "withdrawKelvet", id, call.now);
        c.exec("INSERT INTO kelvet_withdrawals(id, player_id, address, amount_micro, symbol, market, client_timestamp, "
               "status, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, 'queued', ?)",
               {Value(id), Value(p.id), Value(address), Value(micro), Value(symbol), Value(market), Value(clientTime),
                Value(call.now)});
        return reply("withdrawKelvet", true,
                     fmt::format("Withdrawal {} of {} KELVET to {} is queued", id, kelvetText(micro), address));
    });
}

// ---- tournaments -----------------------------------------------------------------------------

json subtractKelvetForTournament(Service& s, FunctionCall& call) {
    auto prm = params(call, {"amount", "isTournamentFee", "leaderBoard"});
    const int64_t amount = prm.integer("amount", 0, kMaxAmount);
    const bool isFee = prm.boolean("isTournamentFee");
    const Tournament& t = tournament(prm);
    const int64_t fee = s.settings().*t.fee;
    if (!isFee) throw badParam("\"isTournamentFee\" must be true");
    if (amount != fee)
        throw badParam(fmt::format("\"amount\" must be the entry fee of the {} tournament ({})", t.statistic, fee));
    // Fixed once from call.now, so the lookup, the ledger reference and the new entry all mean the
    // same period even if a reset falls while the call runs.
    const int64_t version = periodVersion(t.period, call.now);
    return s.store().transact(true, [&](db::Connection& c) {
        PlayerRow p = lockRow(c, call.playerId);
        auto entry = c.exec("SELECT 1 FROM tournament_entries WHERE player_id = ? AND statistic = ? AND version = ?",
                            {Value(p.id), Value(t.statistic), Value(version)});
        // Answered as a success without a second charge, which lets the game repeat the call after
        // a lost reply. Note that the data is then a sentence, not the balance that a fresh entry
        // returns.
        if (!entry.empty())
            return reply("subtractKelvetForTournament", true,
                         fmt::format("Already enrolled in the {} tournament", t.statistic));
        if (fee * kMicro > p.kvtMicro)
            return reply("subtractKelvetForTournament", false,
                         fmt::format("Not enough Kelvet: the entry fee is {}", fee));
        const std::string ref = fmt::format("{}:{}", t.statistic, version);
        setKelvet(c, p, p.kvtMicro - fee * kMicro, "tournamentFee", ref, call.now);
        c.exec("INSERT INTO tournament_entries(player_id, statistic, version, fee_micro, created_at) "
               "VALUES (?, ?, ?, ?, ?)",
               {Value(p.id), Value(t.statistic), Value(version), Value(fee * kMicro), Value(call.now)});
        call.logs.push_back(fmt::format("Enrolled in {} (version {})", t.statistic, version));
        return reply("subtractKelvetForTournament", true, kelvetText(p.kvtMicro));
    });
}

json isEnrolledInTournament(Service& s, FunctionCall& call) {
    auto prm = params(call, {"leaderBoard"});
    const Tournament& t = tournament(prm);
    // An entry counts only for the period it was made in. After a reset the version differs, the
    // old row no longer matches and the player reads as not enrolled.
    const int64_t version = periodVersion(t.period, call.now);
    bool enrolled = s.store().transact(false, [&](db::Connection& c) {
        return !c.exec("SELECT 1 FROM tournament_entries WHERE player_id = ? AND statistic = ? AND version = ?",
                       {Value(call.playerId), Value(t.statistic), Value(version)})
                    .empty();
    });
    json out = reply("isEnrolledInTournament", enrolled, enrolled ? "enrolled" : "not enrolled");
    out["nextReset"] = isoUtcZ(nextResetMs(t.period, call.now));
    return out;
}

// ---- referral --------------------------------------------------------------------------------

json referralAnswer(bool ok, int64_t code, const std::string& message, const std::string& data) {
    return {{"error", !ok},       {"response", message}, {"type", "RedeemReferral"},
            {"data", data},       {"responseCode", code}, {"success", ok}};
}

json redeemReferral(Service& s, FunctionCall& call) {
    auto prm = params(call, {"referralCode"});
    std::string code = prm.string("referralCode", 64);
    for (char& ch : code) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // A code of spaces only ends up empty without a special case: npos as the count erases
    // everything, and in the next line npos + 1 wraps to 0. The length check then refuses it.
    code.erase(0, code.find_first_not_of(' '));
    code.erase(code.find_last_not_of(' ') + 1);
    // The code is the other player's account id, 16 hexadecimal digits in upper case; it is
    // compared with call.playerId and used as the row key below. That is why lower-case input is
    // raised first.
    const bool wellFormed = code.size() == 16 && std::all_of(code.begin(), code.end(), [](char ch) {
                                return std::isdigit(static_cast<unsigned char>(ch)) || (ch >= 'A' && ch <= 'F');
                            });
    if (!wellFormed) return referralAnswer(false, 400, "Invalid referral code", "Invalid referral code");
    // Must come before the locking loop, which relies on the two ids being different to tell me
    // from referrer.
    if (code == call.playerId)
        return referralAnswer(false, 400, "You cannot redeem your own referral code",
                              "You cannot redeem your own referral code");
    const Settings& cfg = s.settings();
    const int64_t day = utcDay(call.now);
    return s.store().transact(true, [&](db::Connection& c) {
        // Both rows are locked in id order so two players redeeming each other cannot deadlock.
        std::optional<PlayerRow> me, referrer;
        // std::min and std::max put the smaller id first whoever is calling. If A redeems B's code
        // while B redeems A's, both lock A first, and one simply waits for the other.
        for (const std::string& id : {std::min(code, call.playerId), std::max(code, call.playerId)}) {
            auto row = Store::lockPlayer(c, id);
            (id == code ? referrer : me) = row;
        }
        if (!me) throw ApiError{404, "AccountNotFound", "account not found"};
        if (!referrer) return referralAnswer(false, 404, "Invalid referral code", "Invalid referral code");
        auto badge = c.exec("SELECT 1 FROM inventory WHERE player_id = ? AND item_id = ?",
                            {Value(me->id), Value(kReferralBadge)});
        // Either sign of an earlier redemption is enough, the referred_by column or the badge in
        // the inventory. Both are written below in this same transaction.
        if (me->referredBy || !badge.empty())
            return referralAnswer(false, 409, "You have already redeemed a referral code",
                                  "You have already redeemed a referral code");
        // Stops two players from rewarding each other: once B has redeemed A's code, A cannot
        // redeem B's. Both rows are locked, so this also holds when the two calls arrive together.
        if (referrer->referredBy == me->id)
            return referralAnswer(false, 409, "This player redeemed your code; codes cannot be swapped",
                                  "This player redeemed your code; codes cannot be swapped");
        c.exec("UPDATE players SET referred_by = ? WHERE id = ?", {Value(referrer->id), Value(me->id)});
        c.exec("INSERT INTO inventory(item_instance_id, player_id, item_id, granted_at) VALUES (?, ?, ?, ?)",
               {Value(Store::newId()), Value(me->id), Value(kReferralBadge), Value(call.now)});
        // A reward set to 0 writes no ledger row, but the redemption itself is still recorded.
        if (cfg.referralRewardNew > 0)
            setPoints(c, *me, me->pt + cfg.referralRewardNew, "referralRedeemed", referrer->id, call.now);
        // The code's owner is paid for a bounded number of redemptions a day.
        if (cfg.referralRewardReferrer > 0 &&
            Store::counter(c, referrer->id, day, "referralReward") < cfg.referralRewardsPerReferrerPerDay) {
            // Counts redemptions, not points. Once the bound is reached the new player still gets
            // the reward and the badge; only the code's owner goes without.
            Store::addToCounter(c, referrer->id, day, "referralReward", 1);
            setPoints(c, *referrer, referrer->pt + cfg.referralRewardReferrer, "referralReward", me->id, call.now);
        }
        call.logs.push_back(fmt::format("Referral redeemed: {} points", cfg.referralRewardNew));
        call.logs.push_back(fmt::format("Granted {}", kReferralBadge));
        return referralAnswer(true, 200, fmt::format("You received {} sats!", cfg.referralRewardNew),
                              std::to_string(me->pt));
    });
}

// ---- payment-service sign-in -------------------------------------------------------------------

json getUserData(Service& s, FunctionCall& call) {
    auto prm = params(call, {"client_id", "code_verifier", "grant_type", "redirect_uri", "code"});
    // The field order of CodeExchange is client id, code, verifier, redirect address, which
    // differs from the order of the parameter list above. These are mostly strings, so the
    // compiler would not notice a swap.
    CodeExchange ex{prm.string("client_id", 256), prm.string("code", 512), prm.string("code_verifier", 128),
                    prm.string("redirect_uri", 512)};
    if (prm.string("grant_type", 64) != "authorization_code")
        throw badParam("\"grant_type\" must be authorization_code");
    if (!crypto::constantTimeEqual(ex.clientId, s.settings().paymentClientId))
        throw badParam("\"client_id\" is not this game's client id");
    if (ex.code.empty()) throw badParam("\"code\" must not be empty");
    // Only the lower bound is tested here; the upper one of 128 is the limit given when the
    // verifier was read.
    if (ex.verifier.size() < 43) throw badParam("\"code_verifier\" must have 43 to 128 characters");
    // Comes after all parameter checks, so a malformed call never reaches the payment service, and
    // before the transaction, so the player's row is not locked during the network call.
    auto account = s.payments().exchangeCode(ex);
    if (!account.ok) throw ApiError{400, "PaymentSignInFailed", "sign-in with the payment service failed: " + account.error};
    const PaymentAccount& a = account.value;
    s.store().transact(true, [&](db::Connection& c) {
        lockRow(c, call.playerId);
        // Looks for the same payment account under a different player. The player's own row is
        // left out, so signing in again with the same account passes and just refreshes the stored
        // data.
        auto other = c.exec("SELECT player_id FROM payment_accounts WHERE provider_user_id = ? AND player_id <> ?",
                            {Value(a.id), Value(call.playerId)});
        if (!other.empty())
            throw ApiError{409, "PaymentAccountInUse", "this payment account is linked to another player"};
        // Linking another account replaces the earlier link instead of adding a second one, and
        // withdraw then pays the new gamertag.
        c.exec("INSERT INTO payment_accounts(player_id, provider_user_id, gamertag, email, linked_at) "
               "VALUES (?, ?, ?, ?, ?) ON CONFLICT (player_id) DO UPDATE SET provider_user_id = excluded.provider_user_id, "
               "gamertag = excluded.gamertag, email = excluded.email, linked_at = excluded.linked_at",
               {Value(call.playerId), Value(a.id), Value(a.gamertag), Value(a.email), Value(call.now)});
    });
    s.logger().info("payment_account_linked", {{"player", call.playerId}, {"gamertag", a.gamertag}});
    call.logs.push_back("Payment account linked: " + a.gamertag);
    return reply("getUserData", true, {{"email", a.email}, {"gamertag", a.gamertag}});
}

// ---- fortune wheel ----------------------------------------------------------------------------

WheelTable wheelTable(const Settings& cfg) {
    std::string error;
    auto table = parseWheelTable(cfg.wheelPieces, error);
    if (!table) throw ApiError{500, "InternalError", "the fortune wheel is not set up: " + error};
    return *table;
}

// A uniform draw below n from the system's secure source (rejection keeps it unbiased).
uint64_t secureBelow(uint64_t n) {
    // The largest multiple of n that is used; n must be above 0. UINT64_MAX ends in 5, so for n =
    // 10 the limit is UINT64_MAX - 5, and draws from there up are thrown away. Keeping them would
    // make small remainders slightly more likely.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % n;
    for (;;) {
        const std::string bytes = crypto::randomBytes(8);
        uint64_t r = 0;
        for (unsigned char b : bytes) r = (r << 8) | b;
        if (r < limit) return r % n;
    }
}

struct WheelLimits {
    int64_t spinsLeft = 0;
    int64_t nextSpinMs = 0;  // 0: a spin is allowed now
};

// Works out the limits from the stored spins alone, with no separate counter to keep in step.
// spinWheel calls it under the row lock; getWheel only shows the result.
WheelLimits wheelLimits(db::Connection& c, const Settings& cfg, const std::string& player, int64_t now) {
    const int64_t day = utcDay(now);
    auto r = c.exec("SELECT COUNT(*) FROM wheel_spins WHERE player_id = ? AND day = ?",
                    {Value(player), Value(day)});
    const int64_t today = r.rows.at(0).i64(0);
    // Looks at all days, not just today, so a cooldown begun shortly before midnight still holds
    // after it. COALESCE gives 0 for a player who has never spun, and the test lastMs > 0 then
    // skips the cooldown.
    auto last = c.exec("SELECT COALESCE(MAX(created_at), 0) FROM wheel_spins WHERE player_id = ?", {Value(player)});
    const int64_t lastMs = last.rows.at(0).i64(0);
    WheelLimits l;
    l.spinsLeft = std::max<int64_t>(0, cfg.wheelSpinsPerDay - today);
    if (l.spinsLeft == 0) {
        l.nextSpinMs = (day + 1) * 86'400'000;
    } else if (lastMs > 0 && now < lastMs + cfg.wheelCooldownSeconds * 1000) {
        l.nextSpinMs = lastMs + cfg.wheelCooldownSeconds * 1000;
    }
    return l;
}

json wheelLimitsJson(const WheelLimits& l) {
    // The internal 0 becomes null for the client, so "spin now" is not mistaken for a time in
    // 1970.
    return {{"spinsLeft", l.spinsLeft}, {"nextSpin", l.nextSpinMs ? json(isoUtcZ(l.nextSpinMs)) : json(nullptr)}};
}

json getWheel(Service& s, FunctionCall& call) {
    params(call, {});
    const WheelTable table = wheelTable(s.settings());
    const uint64_t total = wheelTotalWeight(table);
    json pieces = json::array();
    for (const WheelPiece& p : table)
        pieces.push_back({{"category", p.category},
                          {"amount", p.amount},
                          {"chance", static_cast<double>(p.weight) / static_cast<double>(total)}});
    WheelLimits l = s.store().transact(
        false, [&](db::Connection& c) { return wheelLimits(c, s.settings(), call.playerId, call.now); });
    json data = wheelLimitsJson(l);
    data["pieces"] = std::move(pieces);
    data["spinsPerDay"] = s.settings().wheelSpinsPerDay;
    data["cooldownSeconds"] = s.settings().wheelCooldownSeconds;
    return reply("getWheel", true, std::move(data));
}

json spinWheel(Service& s, FunctionCall& call) {
    params(call, {});
    const WheelTable table = wheelTable(s.settings());
    // Drawn on the server before the transaction, so the lock is held for less time. If the limits
    // then refuse the spin, the draw is dropped and not shown to the player.
    const size_t index = wheelPieceForDraw(table, secureBelow(wheelTotalWeight(table)));
    const WheelPiece& piece = table[index];
    return s.store().transact(true, [&](db::Connection& c) {
        PlayerRow p = lockRow(c, call.playerId);
        // Checked after lockRow, so of two spins sent together the second waits, sees the first
        // one's row and is refused if no spin is left or the cooldown runs.
        const WheelLimits l = wheelLimits(c, s.settings(), p.id, call.now);
        if (l.spinsLeft == 0 || l.nextSpinMs != 0) {
            json out = reply("spinWheel", false,
                             l.spinsLeft == 0 ? std::string("No spins left today; the wheel is back tomorrow")
                                              : fmt::format("The wheel is ready again in {} s",
                                                            (l.nextSpinMs - call.now + 999) / 1000));
            out["limits"] = wheelLimitsJson(l);
            return out;
        }
        const std::string id = "ws_" + Store::newId();
        // Only the "Money" category is paid in points. Any other piece is recorded with its
        // category and amount but with paid = 0, and the balance stays as it was.
        const int64_t paid = piece.category == "Money" ? piece.amount : 0;
        if (paid > 0) setPoints(c, p, p.pt + paid, "wheelPrize", id, call.now);
        // This row is also what uses up the spin, because wheelLimits counts these rows; it is
        // therefore written for unpaid pieces too.
        c.exec("INSERT INTO wheel_spins(id, player_id, piece, category, amount, paid, day, created_at) "
               "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
               {Value(id), Value(p.id), Value(static_cast<int64_t>(index)), Value(piece.category), Value(piece.amount),
                Value(paid), Value(utcDay(call.now)), Value(call.now)});
        call.logs.push_back(fmt::format("Wheel stopped on piece {} ({} {})", index, piece.amount, piece.category));
        // Worked out again after the insert, so the reply already includes this spin. The limits
        // read before it would show one spin too many and no cooldown.
        json data = wheelLimitsJson(wheelLimits(c, s.settings(), p.id, call.now));
        data.update({{"spinId", id},
                     {"index", index},
                     {"category", piece.category},
                     {"amount", piece.amount},
                     {"paid", paid},
                     {"points", p.pt}});
        return reply("spinWheel", true, std::move(data));
    });
}

// ---- wallet hand-off ---------------------------------------------------------------------------
// The amount leaves the balance, exactly, before the wallet app is opened; a failed transfer
// comes back once. Each step happens at most once per transfer id.

std::string transferId(const Params& prm) {
    std::string id = prm.string("transferId", 64);
    const bool ok = id.size() >= 8 && std::all_of(id.begin(), id.end(), [](char ch) {
                        return std::isalnum(static_cast<unsigned char>(ch)) || ch == '-' || ch == '_';
                    });
    if (!ok) throw badParam("\"transferId\" must have 8 to 64 letters, digits, '-' or '_'");
    return id;
}

// The debit in the currency's own unit: whole sats, or millionths of a token.
int64_t transferAmount(const Params& prm, const std::string& currency) {
    if (currency == "sats") return prm.integer("amount", 1, kMaxAmount);
    const double amount = prm.number("amount", 0, static_cast<double>(kMaxAmount));
    const double scaled = amount * kMicro;
    const auto micro = static_cast<int64_t>(std::llround(scaled));
    // Refuses extra decimals instead of rounding them away. 1.2345678 scales to 1234567.8, which
    // is 0.2 from the nearest whole unit and fails, while 1.234567 is off only by floating-point
    // error and passes the 1e-3 tolerance.
    if (std::fabs(scaled - static_cast<double>(micro)) > 1e-3)
        throw badParam("\"amount\" may have at most six decimals");
    if (micro <= 0) throw badParam("\"amount\" must be more than 0");
    return micro;
}

std::string transferText(const std::string& currency, int64_t amount) {
    return currency == "sats" ? fmt::format("{} sats", amount) : kelvetText(amount) + " KVT";
}

json debitWalletTransfer(Service& s, FunctionCall& call) {
    auto prm = params(call, {"transferId", "currency", "amount"});
    const std::string id = transferId(prm), currency = prm.string("currency", 8);
    if (currency != "KVT" && currency != "sats") throw badParam("\"currency\" must be KVT or sats");
    const int64_t amount = transferAmount(prm, currency);
    return s.store().transact(true, [&](db::Connection& c) {
        PlayerRow p = lockRow(c, call.playerId);
        auto known = c.exec("SELECT status FROM wallet_transfers WHERE player_id = ? AND transfer_id = ?",
                            {Value(p.id), Value(id)});
        // A reused id is refused whatever its amount, so repeating the call cannot debit twice. A
        // client retrying after a lost reply gets success = false here, and the status in the text
        // shows what became of the first attempt.
        if (!known.empty())
            return reply("debitWalletTransfer", false, fmt::format("Transfer {} is already {}", id, known.rows[0].str(0)));
        const bool sats = currency == "sats";
        // Both values are in the unit that transferAmount returns, sats or millionths, so the
        // comparison and the subtraction below need no conversion.
        const int64_t balance = sats ? p.pt : p.kvtMicro;
        if (amount > balance)
            return reply("debitWalletTransfer", false,
                         fmt::format("Insufficient balance: {} available", transferText(currency, balance)));
        if (sats)
            setPoints(c, p, p.pt - amount, "walletTransfer", id, call.now);
        else
            setKelvet(c, p, p.kvtMicro - amount, "walletTransfer", id, call.now);
        c.exec("INSERT INTO wallet_transfers(player_id, transfer_id, currency, amount, status, created_at, updated_at) "
               "VALUES (?, ?, ?, ?, 'debited', ?, ?)",
               {Value(p.id), Value(id), Value(currency), Value(amount), Value(call.now), Value(call.now)});
        call.logs.push_back(fmt::format("Debited {} for transfer {}", transferText(currency, amount), id));
        return reply("debitWalletTransfer", true, sats ? std::to_string(p.pt) : kelvetText(p.kvtMicro));
    });
}

// Moves a debited transfer on: "refunded" gives the amount back, "completed" keeps it spent.
json settleWalletTransfer(Service& s, FunctionCall& call, const char* type, bool refund) {
    auto prm = refund ? params(call, {"transferId"}) : params(call, {"transferId", "walletTransactionId"});
    const std::string id = transferId(prm);
    const std::string walletRef = refund ? std::string() : prm.string("walletTransactionId", 128);
    return s.store().transact(true, [&](db::Connection& c) {
        PlayerRow p = lockRow(c, call.playerId);
        auto row = c.exec("SELECT currency, amount, status FROM wallet_transfers WHERE player_id = ? AND transfer_id = ?",
                          {Value(p.id), Value(id)});
        if (row.empty()) return reply(type, false, fmt::format("No transfer {} was started", id));
        const std::string currency = row.rows[0].str(0), status = row.rows[0].str(2);
        // Amount and currency come from the stored debit and not from the call, so a refund gives
        // back exactly what was taken.
        const int64_t amount = row.rows[0].i64(1);
        // Only 'debited' can move on; refunded and completed are both final. The row lock makes a
        // refund and a confirm of the same transfer run one after the other, and the second is
        // refused here.
        if (status != "debited") return reply(type, false, fmt::format("Transfer {} is already {}", id, status));
        c.exec("UPDATE wallet_transfers SET status = ?, wallet_ref = ?, updated_at = ? WHERE player_id = ? AND "
               "transfer_id = ?",
               {Value(std::string(refund ? "refunded" : "completed")), Value(walletRef), Value(call.now), Value(p.id),
                Value(id)});
        if (refund) {
            if (currency == "sats")
                setPoints(c, p, p.pt + amount, "walletTransferRefund", id, call.now);
            else
                setKelvet(c, p, p.kvtMicro + amount, "walletTransferRefund", id, call.now);
            call.logs.push_back(fmt::format("Refunded {} of transfer {}", transferText(currency, amount), id));
        }
        return reply(type, true, currency == "sats" ? std::to_string(p.pt) : kelvetText(p.kvtMicro));
    });
}

json refundWalletTransfer(Service& s, FunctionCall& call) {
    return settleWalletTransfer(s, call, "refundWalletTransfer", true);
}

json confirmWalletTransfer(Service& s, FunctionCall& call) {
    return settleWalletTransfer(s, call, "confirmWalletTransfer", false);
}

}  // namespace

// A payout left pending by a stopped process is asked for again with the same reference, which
// pays it at most once; a refusal refunds it. Only old ones: a young one may still be in flight.
void Service::recoverPayouts() {
    const int64_t t = now();
    auto pending = store_->transact(false, [&](db::Connection& c) {
        return c.exec("SELECT id, player_id, gamertag, amount, day FROM payouts WHERE status = 'pending' AND "
                      "created_at <= ? ORDER BY created_at",
                      {Value(t - settings_.payoutRecoveryAgeSeconds * 1000)});
    });
    for (auto& row : pending.rows) {
        const std::string id = row.str(0), player = row.str(1);
        // Called outside any transaction, with the gamertag and amount stored at the time of the
        // debit. Each payout is then settled in its own transaction, so those already finished
        // stay settled if the loop stops halfway.
        auto paid = provider_->payout(row.str(2), row.i64(3), id, "Hoopvane cash-out");
        if (paid.ok) {
            store_->transact(true, [&](db::Connection& c) {
                c.exec("UPDATE payouts SET status = 'completed', provider_ref = ? WHERE id = ? AND status = 'pending'",
                       {Value(paid.value), Value(id)});
            });
        } else {
            // Passes the day stored in the payout row, so refundPayout lowers the player's count
            // only if it still belongs to that day.
            refundPayout(*this, id, player, row.i64(3), row.i64(4), t);
        }
        log_->info("payout_recovered", {{"payout", id}, {"paid", paid.ok}});
    }
}

const std::unordered_map<std::string, Service::Function>& Service::functions() {
    // The keys are the names the game sends, and their case matters: "UpdateHighScore" and
    // "RedeemReferral" differ from their C++ functions. A new function has to be added here to be
    // found by name. The table is built once, on first use, and shared by reference.
    static const std::unordered_map<std::string, Function> kTable = {
        {"createUser", createUser},
        {"hasDayPassed", hasDayPassed},
        {"getPoints", getPoints},
        {"getsatRedeemed", getsatRedeemed},
        {"addPoint", addPoint},
        {"subtractPoint", subtractPoint},
        {"UpdateHighScore", updateHighScore},
        {"withdraw", withdraw},
        {"setsatRedeemed", setsatRedeemed},
        {"getKelvet", getKelvet},
        {"addKelvet", addKelvet},
        {"withdrawKelvet", withdrawKelvet},
        {"subtractKelvetForTournament", subtractKelvetForTournament},
        {"isEnrolledInTournament", isEnrolledInTournament},
        {"RedeemReferral", redeemReferral},
        {"getUserData", getUserData},
        {"getWheel", getWheel},
        {"spinWheel", spinWheel},
        {"debitWalletTransfer", debitWalletTransfer},
        {"refundWalletTransfer", refundWalletTransfer},
        {"confirmWalletTransfer", confirmWalletTransfer},
    };
    return kTable;
}

}  // namespace hv::server
