// The game's data on top of the storage interface: accounts, sessions, balances with their
// ledger, statistics and leaderboards. Every balance change runs in one transaction together
// with its ledger row; the player's row is locked first so concurrent calls of one player queue.
#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "db.h"

namespace hv::server {

struct PlayerRow {
    std::string id;
    std::string customId;
    std::optional<std::string> displayName;
    int64_t createdAt = 0;
    int64_t pt = 0;
    int64_t sr = 0;
    int64_t srDay = 0;
    int64_t kvtMicro = 0;
    bool kelvetUser = false;
    int64_t highScore = 0;
    std::optional<std::string> referredBy;
};

struct LoginOutcome {
    PlayerRow player;
    bool created = false;
};

struct LeaderboardEntry {
    int64_t position = 0;  // 0-based
    std::string playerId;
    std::optional<std::string> displayName;
    int64_t value = 0;
};

struct ItemRow {
    std::string instanceId;
    std::string itemId;
    int64_t grantedAt = 0;
};

class Store {
public:
    Store(std::unique_ptr<db::Database> database, int poolSize);

    void migrate();
    db::Dialect dialect() const { return pool_.dialect(); }
    std::string describe() { return pool_.database().describe(); }
    bool healthy();

    // Runs fn in a transaction on a pooled connection; retried a few times when the database
    // reports a lock conflict or a serialisation failure.
    //
    // Where the database takes one writer at a time (SQLite), writes are committed in groups:
    // the writers that queue while one group commits form the next group, run one after another
    // in one transaction (each in a savepoint of its own, so one that fails is undone alone), and
    // every one of them returns only after that transaction is committed. A write therefore
    // costs a share of one commit, and what each caller sees is what it would see one after
    // another. fn must not start another write transaction itself.
    template <class F>
    auto transact(bool write, F&& fn) -> decltype(fn(std::declval<db::Connection&>()));

    // Accounts and sessions. login() returns nothing when the account is missing and create is off.
    std::optional<LoginOutcome> login(const std::string& customId, bool create, const std::string& ticketHash,
                                      int64_t nowMs, int64_t expiresMs);
    std::optional<std::string> sessionPlayer(const std::string& ticketHash, int64_t nowMs);
    struct Session {
        std::string playerId;
        int64_t expiresAt = 0;
    };
    std::optional<Session> session(const std::string& ticketHash, int64_t nowMs);
    std::optional<PlayerRow> player(const std::string& id);
    bool setDisplayName(const std::string& id, const std::string& name, const std::string& key);  // false: taken
    int64_t purgeExpiredSessions(int64_t nowMs);

    // Statistics: best value per player and version; ties rank by who reached the value first.
    int64_t updateStatistic(const std::string& playerId, const std::string& name, int64_t version, int64_t value,
                            int64_t nowMs);
    std::optional<int64_t> statistic(const std::string& playerId, const std::string& name, int64_t version);
    std::vector<LeaderboardEntry> leaderboard(const std::string& name, int64_t version, int64_t start, int64_t count);
    std::vector<LeaderboardEntry> aroundPlayer(const std::string& playerId, const std::string& name, int64_t version,
                                               int64_t count);

    std::vector<ItemRow> inventory(const std::string& playerId);

    // Helpers for the server functions (inside a transaction).
    static std::optional<PlayerRow> lockPlayer(db::Connection& c, const std::string& id);
    static void ledger(db::Connection& c, const std::string& playerId, const std::string& currency, int64_t delta,
                       int64_t balanceAfter, const std::string& reason, const std::string& ref, int64_t nowMs);
    // Best-value update of one statistic version inside a running transaction; returns the kept value.
    static int64_t updateStatisticIn(db::Connection& c, const std::string& playerId, const std::string& name,
                                     int64_t version, int64_t value, int64_t nowMs);
    static int64_t counter(db::Connection& c, const std::string& playerId, int64_t day, const std::string& name);
    static void addToCounter(db::Connection& c, const std::string& playerId, int64_t day, const std::string& name,
                             int64_t delta);

    static std::string newId();  // 16 upper-case hex digits (64 random bits)

private:
    static PlayerRow readPlayer(const db::Row& r);

    // Group commit (see transact). Throws what fn threw, or what failed the group's commit.
    struct QueuedWrite {
        std::function<void(db::Connection&)> run;
        std::exception_ptr error;   // set by the committing thread before `done`
        bool done = false;          // under groupMu_
        bool lead = false;          // under groupMu_: this one commits the next group
        std::condition_variable cv;
    };
    void runGrouped(std::function<void(db::Connection&)> fn);
    void commitGroup(std::vector<QueuedWrite*>& group);

    db::Pool pool_;
    std::mutex groupMu_;
    std::vector<QueuedWrite*> queued_;
    bool committing_ = false;
};

template <class F>
auto Store::transact(bool write, F&& fn) -> decltype(fn(std::declval<db::Connection&>())) {
    using R = decltype(fn(std::declval<db::Connection&>()));
    if (write && pool_.writeGate()) {
        for (int attempt = 0;; ++attempt) {
            try {
                if constexpr (std::is_void_v<R>) {
                    runGrouped([&](db::Connection& c) { fn(c); });
                    return;
                } else {
                    std::optional<R> out;
                    runGrouped([&](db::Connection& c) { out.emplace(fn(c)); });
                    return std::move(*out);
                }
            } catch (const db::DbError& e) {
                if (e.kind() != db::DbError::Kind::Busy || attempt >= 8) throw;
            }
        }
    }
    for (int attempt = 0;; ++attempt) {
        // A writer waits for its turn before it takes a connection (see Database::writeGate).
        std::unique_lock<std::recursive_mutex> gate;
        if (auto* g = write ? pool_.writeGate() : nullptr) gate = std::unique_lock(*g);
        auto lease = pool_.acquire();
        try {
            db::Tx tx(*lease, write);
            if constexpr (std::is_void_v<decltype(fn(*lease))>) {
                fn(*lease);
                tx.commit();
                return;
            } else {
                auto result = fn(*lease);
                tx.commit();
                return result;
            }
        } catch (const db::DbError& e) {
            if (!lease->healthy()) lease.discard();
            if (e.kind() != db::DbError::Kind::Busy || attempt >= 8) throw;
        }
    }
}

}  // namespace hv::server
