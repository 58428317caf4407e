/*
 * Keeps players, sessions, statistics, inventory, the ledger and daily counters in SQL, with
 * separate paths where PostgreSQL can do in one statement what otherwise takes a transaction.
 * Plain reads borrow a pooled connection for a query and give it back on return. Writes passed to
 * runGrouped are queued, and one waiting thread at a time commits a batch of them through
 * commitGroup. Methods that take a db::Connection run inside the transaction of their caller and
 * must use that connection, not borrow another. Player rows are decoded by column position, so the
 * column list and readPlayer have to change together.
 */
#include "store.h"

#include "crypto.h"
#include "schema.h"

namespace hv::server {

using db::Value;

namespace {
// The order is a contract: readPlayer reads these as columns 0 to 10, and login's PostgreSQL
// statement appends its own "made" flag as column 11. Adding a column here moves that flag as
// well.
constexpr const char* kPlayerCols =
    "id, custom_id, display_name, created_at, pt, sr, sr_day, kvt_micro, kelvet_user, referred_by, high_score";

// Keeps NULL apart from an empty string, which stays a value.
std::optional<std::string> optStr(const db::Row& r, size_t i) {
    if (r.isNull(i)) return std::nullopt;
    return r.str(i);
}
}  // namespace

Store::Store(std::unique_ptr<db::Database> database, int poolSize) : pool_(std::move(database), poolSize) {}

// Another process may hold the database while the schema is brought up to date, so Busy is tried
// again: attempts 0 to 5 may fail that way and the seventh failure is thrown. Other errors are
// thrown at once. The lease lives inside the loop and is returned before the next attempt.
void Store::migrate() {
    for (int attempt = 0;; ++attempt) {
        auto lease = pool_.acquire();
        try {
            // The full qualification is needed; a bare migrate would find this member function
            // instead of the free one.
            hv::server::migrate(*lease);
            return;
        } catch (const db::DbError& e) {
            if (e.kind() != db::DbError::Kind::Busy || attempt > 5) throw;
        }
    }
}

namespace {
// Set while this thread runs a group's writes: a write started from inside one would wait for
// its own group.
thread_local bool tInGroup = false;
// Limits how many writes share one transaction, and so how long the first of them waits for the
// rest. With 300 queued, the groups are 128, 128 and 44.
constexpr size_t kMaxGroup = 128;
}  // namespace

// Lets concurrent writes share one commit. Say A arrives alone and leads: it commits just itself.
// B and C queue up meanwhile; when A is finished it makes B the leader, and B commits B and C
// together. The call returns only once its write is committed or has failed, and a failure is
// rethrown in the thread that asked for the write.
void Store::runGrouped(std::function<void(db::Connection&)> fn) {
    if (tInGroup) throw std::logic_error("a write transaction was started inside another");
    // Lives on this thread's stack while queued_ holds its address. That works because the
    // function does not return before the write is done and out of the queue.
    QueuedWrite me;
    me.run = std::move(fn);
    std::unique_lock lock(groupMu_);
    queued_.push_back(&me);
    // committing_ is true as long as some thread leads or has been named to lead. When it is false
    // the queue was empty, so a newcomer that takes the lead stands at the front.
    if (!committing_) {
        committing_ = true;
        me.lead = true;
    }
    // Each waiter is woken once: when its group is committed, or when it is to commit the next.
    while (!me.done && !me.lead) me.cv.wait(lock);
    if (!me.done) {
        // This thread commits everything queued so far, its own write first among it.
        std::vector<QueuedWrite*> group;
        // The leader is at the front of the queue, so its own write is in the group even when only
        // the first kMaxGroup entries are taken.
        if (queued_.size() <= kMaxGroup) {
            group.swap(queued_);
        } else {
            group.assign(queued_.begin(), queued_.begin() + kMaxGroup);
            queued_.erase(queued_.begin(), queued_.begin() + kMaxGroup);
        }
        // The lock is released during the commit so that other threads can queue; those arrivals
        // form the next group. commitGroup must not throw, or committing_ would stay true and the
        // waiting threads would never be woken.
        lock.unlock();
        commitGroup(group);
        lock.lock();
        // done is set and the waiter notified under the lock. Once the lock is free a waiter may
        // return and destroy its QueuedWrite together with the condition variable, so entries
        // other than this thread's own must not be touched after that.
        for (QueuedWrite* w : group) {
            w->done = true;
            if (w != &me) w->cv.notify_one();
        }
        // When a successor is named, committing_ stays true, so a thread arriving before the
        // successor wakes queues behind it instead of starting a second commit.
        if (queued_.empty()) {
            committing_ = false;
        } else {
            queued_.front()->lead = true;  // queued meanwhile: the next group is theirs
            queued_.front()->cv.notify_one();
        }
    }
    lock.unlock();
    if (me.error) std::rethrow_exception(me.error);
}

// Runs the writes of several threads on this one, while their owners wait in runGrouped and keep
// whatever the functions refer to alive. Results are reported only through each entry's error; no
// exception leaves this method.
void Store::commitGroup(std::vector<QueuedWrite*>& group) {
    // Resets the flag on every way out, including the early return from the catch block. A flag
    // left set would make this thread's next write fail as nested.
    struct InGroup {
        InGroup() { tInGroup = true; }
        ~InGroup() { tInGroup = false; }
    } inGroup;
    // Marked done by the caller, under the queue's lock.
    auto finish = [&](std::exception_ptr all) {
        if (all)
            for (QueuedWrite* w : group) w->error = all;
    };
    try {
        // The gate is taken before a connection is borrowed, so a thread waiting its turn to write
        // does not keep one from the readers. On the way out the lease is returned first and the
        // gate opened after it.
        std::lock_guard gate(*pool_.writeGate());
        auto lease = pool_.acquire();
        try {
            // Declared inside the inner try, so the transaction is already rolled back when the
            // handler below asks whether the connection is still usable.
            db::Tx tx(*lease, true);
            if (group.size() == 1) {
                // Alone: no savepoint needed; what it throws undoes the transaction (Tx rolls back).
                group[0]->run(*lease);
            } else {
                // Each write gets a savepoint, so one that fails does not cost the others. If the
                // second of three throws, the first and third are still committed and only the
                // second caller sees an error.
                for (QueuedWrite* w : group) {
                    lease->script("SAVEPOINT w");
                    try {
                        w->run(*lease);
                        lease->script("RELEASE w");
                    } catch (...) {
                        // Saved before the rollback is attempted. If the rollback itself throws,
                        // the outer handler replaces this error with the one for the whole group.
                        w->error = std::current_exception();
                        // Undo this write alone. When that is no longer possible (the database
                        // ended the transaction itself), the whole group fails.
                        lease->script("ROLLBACK TO w");
                        // ROLLBACK TO undoes the changes but keeps the savepoint, so it has to be
                        // released before the next write sets one of the same name.
                        lease->script("RELEASE w");
                    }
                }
            }
            // Until this succeeds nothing is final. A failure here reaches every write in the
            // group, including those that ran without error.
            tx.commit();
        } catch (...) {
            // A broken connection is taken out of use here; returned to the pool, it would fail
            // the next borrower as well.
            if (!lease->healthy()) lease.discard();
            throw;
        }
    } catch (...) {
        // Nothing of the group was committed: every write in it fails alike (and is retried by
        // its caller when the database was busy); a write alone gets what it threw itself.
        return finish(std::current_exception());
    }
    finish(nullptr);
}

bool Store::healthy() {
    // Failing to get a connection at all counts as unhealthy, so callers get an answer and never
    // an exception.
    try {
        auto lease = pool_.acquire();
        return lease->healthy();
    } catch (...) {
        return false;
    }
}

// 8 random bytes written as 16 hex digits. Uniqueness rests on the 64 random bits; nothing here
// looks for an existing id.
std::string Store::newId() { return crypto::hex(crypto::randomBytes(8), true); }

// Expects the columns in the order of kPlayerCols, starting at 0. Only the display name and the
// referrer may be NULL.
PlayerRow Store::readPlayer(const db::Row& r) {
    PlayerRow p;
    p.id = r.str(0);
    p.customId = r.str(1);
    p.displayName = optStr(r, 2);
    p.createdAt = r.i64(3);
    p.pt = r.i64(4);
    p.sr = r.i64(5);
    p.srDay = r.i64(6);
    p.kvtMicro = r.i64(7);
    p.kelvetUser = r.i64(8) != 0;
    p.referredBy = optStr(r, 9);
    p.highScore = r.i64(10);
    return p;
}

// Opens a session for the account with this custom id, first making the account when create is
// set. Account and session are written together, so a failure leaves neither behind. An empty
// result means that no account was found; created tells a new account from an existing one.
std::optional<LoginOutcome> Store::login(const std::string& customId, bool create, const std::string& ticketHash,
                                         int64_t nowMs, int64_t expiresMs) {
    if (dialect() == db::Dialect::Postgres) {
        // One statement, one round trip: the account made when missing (and asked for), read, and
        // the session added for it, all or nothing.
        const std::string sql = std::string("WITH made AS (INSERT INTO players(id, custom_id, created_at) SELECT ?, ?, ? WHERE ? "
                                            "ON CONFLICT (custom_id) DO NOTHING RETURNING ") +
                                kPlayerCols + "), found AS (SELECT " + kPlayerCols +
                                ", 1 AS made FROM made UNION ALL SELECT " + kPlayerCols +
                                ", 0 AS made FROM players WHERE custom_id = ? AND NOT EXISTS (SELECT 1 FROM made)), "
                                "opened AS (INSERT INTO sessions(ticket_hash, player_id, created_at, expires_at) "
                                "SELECT ?, id, ?, ? FROM found RETURNING player_id) "
                                "SELECT found.*, (SELECT COUNT(*) FROM opened) FROM found";
        // Each round is a new statement with a new snapshot, so an account committed by a
        // competing login becomes visible on the next try. With create set there are at most three
        // tries; without it an empty result is final at once.
        for (int attempt = 0;; ++attempt) {
            auto lease = pool_.acquire();
            db::Result r;
            try {
                r = lease->exec(sql, {Value(newId()), Value(customId), Value(nowMs), Value(int64_t{create ? 1 : 0}),
                                      Value(customId), Value(ticketHash), Value(nowMs), Value(expiresMs)});
            } catch (const db::DbError&) {
                if (!lease->healthy()) lease.discard();
                throw;
            }
            if (!r.empty()) {
                LoginOutcome out;
                out.player = readPlayer(r.rows[0]);
                // Column 11 follows the eleven player columns: 1 when the row came from this
                // statement's insert, 0 when it was there before.
                out.created = r.rows[0].i64(11) == 1;
                return out;
            }
            // Nothing found: no account, or one made by a login that committed after this
            // statement's snapshot was taken (its insert was then skipped as a conflict).
            if (!create || attempt >= 2) return std::nullopt;
        }
    }
    // The same steps one by one. They need a single transaction so that a new account is not left
    // without its session.
    return transact(true, [&](db::Connection& c) -> std::optional<LoginOutcome> {
        LoginOutcome out;
        if (create) {
            auto r = c.exec("INSERT INTO players(id, custom_id, created_at) VALUES (?, ?, ?) "
                            "ON CONFLICT (custom_id) DO NOTHING",
                            {Value(newId()), Value(customId), Value(nowMs)});
            // A conflict inserts nothing and gives 0 affected rows, which means the account
            // already existed.
            out.created = r.affected == 1;
        }
        // Read back rather than assembled from the insert: for an existing account the stored id
        // is not the one newId has just produced.
        auto r = c.exec(std::string("SELECT ") + kPlayerCols + " FROM players WHERE custom_id = ?", {Value(customId)});
        if (r.empty()) return std::nullopt;
        out.player = readPlayer(r.rows[0]);
        c.exec("INSERT INTO sessions(ticket_hash, player_id, created_at, expires_at) VALUES (?, ?, ?, ?)",
               {Value(ticketHash), Value(out.player.id), Value(nowMs), Value(expiresMs)});
        return out;
    });
}

// The expiry moment itself no longer counts: a session with expires_at 1000 is valid at 999 and
// gone at 1000. purgeExpiredSessions uses the exact opposite test, so it never deletes a session
// that is still accepted, and expired rows are ignored even before they are purged.
std::optional<std::string> Store::sessionPlayer(const std::string& ticketHash, int64_t nowMs) {
    auto lease = pool_.acquire();
    auto r = lease->exec("SELECT player_id FROM sessions WHERE ticket_hash = ? AND expires_at > ?",
                         {Value(ticketHash), Value(nowMs)});
    if (r.empty()) return std::nullopt;
    return r.rows[0].str(0);
}

// The same lookup, also giving the expiry, so a caller that remembers the answer knows when it
// ends.
std::optional<Store::Session> Store::session(const std::string& ticketHash, int64_t nowMs) {
    auto lease = pool_.acquire();
    auto r = lease->exec("SELECT player_id, expires_at FROM sessions WHERE ticket_hash = ? AND expires_at > ?",
                         {Value(ticketHash), Value(nowMs)});
    if (r.empty()) return std::nullopt;
    return Session{r.rows[0].str(0), r.rows[0].i64(1)};
}

// Reads without a lock, so the row may change right after. Code that computes a new balance from
// it should use lockPlayer inside its transaction.
std::optional<PlayerRow> Store::player(const std::string& id) {
    auto lease = pool_.acquire();
    auto r = lease->exec(std::string("SELECT ") + kPlayerCols + " FROM players WHERE id = ?", {Value(id)});
    if (r.empty()) return std::nullopt;
    return readPlayer(r.rows[0]);
}

// name is what gets stored for display, while key is the form compared for uniqueness. False means
// that another player holds the key; leaving out the player's own row lets them save the same name
// again or change only how it is written.
bool Store::setDisplayName(const std::string& id, const std::string& name, const std::string& key) {
    try {
        return transact(true, [&](db::Connection& c) {
            auto taken = c.exec("SELECT id FROM players WHERE display_name_key = ? AND id <> ?", {Value(key), Value(id)});
            if (!taken.empty()) return false;
            c.exec("UPDATE players SET display_name = ?, display_name_key = ? WHERE id = ?",
                   {Value(name), Value(key), Value(id)});
            return true;
        });
    } catch (const db::DbError& e) {
        // Between the check and the update another transaction can take the key. The unique
        // constraint then refuses the update, and the caller gets the same answer as from the
        // check.
        if (e.kind() == db::DbError::Kind::Unique) return false;  // lost a race for the same name
        throw;
    }
}

int64_t Store::purgeExpiredSessions(int64_t nowMs) {
    return transact(true, [&](db::Connection& c) {
        return c.exec("DELETE FROM sessions WHERE expires_at <= ?", {Value(nowMs)}).affected;
    });
}

// Returns the best value now kept, which need not be the one passed in: with 500 stored, 400
// returns 500 and writes nothing. An equal value writes nothing either, so the earlier arrival
// keeps its rank.
int64_t Store::updateStatistic(const std::string& playerId, const std::string& name, int64_t version, int64_t value,
                               int64_t nowMs) {
    // A value that does not beat the period's best changes nothing: a read answers it, without
    // taking the write lock. (Bests only grow, so what the read sees is a best that was kept.)
    if (auto best = statistic(playerId, name, version); best && *best >= value) return *best;
    if (dialect() == db::Dialect::Postgres) {
        // One statement: the better value with its arrival number, or the kept one when another
        // call stored a value at least as good meanwhile.
        auto lease = pool_.acquire();
        // The WHERE in the upsert repeats the comparison against the current row, so a better
        // value stored since the first read is not overwritten. A sequence number may be used up
        // without being stored; the gap does no harm because only the order of arrivals counts.
        auto r = lease->exec(
            "WITH kept AS (INSERT INTO statistics(player_id, name, version, value, arrival, updated_at) "
            "VALUES (?, ?, ?, ?, nextval('statistic_arrival'), ?) ON CONFLICT (player_id, name, version) DO UPDATE "
            "SET value = excluded.value, arrival = excluded.arrival, updated_at = excluded.updated_at "
            "WHERE statistics.value < excluded.value RETURNING value) "
            "SELECT value FROM kept UNION ALL SELECT value FROM statistics WHERE player_id = ? AND name = ? AND "
            "version = ? AND NOT EXISTS (SELECT 1 FROM kept)",
            {Value(playerId), Value(name), Value(version), Value(value), Value(nowMs), Value(playerId), Value(name),
             Value(version)});
        if (!r.empty()) return r.rows[0].i64(0);
        // Not stored, and the better value is too new for this statement's snapshot: read it.
        if (auto best = statistic(playerId, name, version)) return *best;
        throw db::DbError(db::DbError::Kind::Other, "statistic update kept no value");
    }
    return transact(true, [&](db::Connection& c) { return updateStatisticIn(c, playerId, name, version, value, nowMs); });
}

// For callers that already have a transaction open; it works on their connection, so the statistic
// is committed or undone with their other changes.
int64_t Store::updateStatisticIn(db::Connection& c, const std::string& playerId, const std::string& name,
                                 int64_t version, int64_t value, int64_t nowMs) {
    // Compared again here because the read in updateStatistic took place outside this transaction.
    auto cur = c.exec("SELECT value FROM statistics WHERE player_id = ? AND name = ? AND version = ?",
                      {Value(playerId), Value(name), Value(version)});
    if (!cur.empty() && cur.rows[0].i64(0) >= value) return cur.rows[0].i64(0);
    // The arrival number is taken when the value is reached, so an equal value reached later
    // ranks below it.
    int64_t arrival;
    // PostgreSQL has a sequence for this; otherwise a row in the sequences table is incremented.
    // That row must exist, since at(0) throws when the update returns nothing.
    if (c.dialect() == db::Dialect::Postgres)
        arrival = c.exec("SELECT nextval('statistic_arrival')").rows.at(0).i64(0);
    else
        arrival = c.exec("UPDATE sequences SET value = value + 1 WHERE name = 'arrival' RETURNING value")
                      .rows.at(0)
                      .i64(0);
    // Value and arrival change together, so the arrival belongs to the value it is stored with.
    c.exec("INSERT INTO statistics(player_id, name, version, value, arrival, updated_at) VALUES (?, ?, ?, ?, ?, ?) "
           "ON CONFLICT (player_id, name, version) DO UPDATE SET value = excluded.value, "
           "arrival = excluded.arrival, updated_at = excluded.updated_at WHERE statistics.value < excluded.value",
           {Value(playerId), Value(name), Value(version), Value(value), Value(arrival), Value(nowMs)});
    // Read back because the upsert changes nothing when a better value has been stored since the
    // check above; the answer is then that value.
    auto after = c.exec("SELECT value FROM statistics WHERE player_id = ? AND name = ? AND version = ?",
                        {Value(playerId), Value(name), Value(version)});
    return after.rows.at(0).i64(0);
}

// An empty result means no value in this version, which is different from a stored 0.
std::optional<int64_t> Store::statistic(const std::string& playerId, const std::string& name, int64_t version) {
    auto lease = pool_.acquire();
    auto r = lease->exec("SELECT value FROM statistics WHERE player_id = ? AND name = ? AND version = ?",
                         {Value(playerId), Value(name), Value(version)});
    if (r.empty()) return std::nullopt;
    return r.rows[0].i64(0);
}

// start and the returned positions count from 0. Equal values are ordered by arrival, the earlier
// first; aroundPlayer counts by the same rule, so the two must change together.
std::vector<LeaderboardEntry> Store::leaderboard(const std::string& name, int64_t version, int64_t start,
                                                 int64_t count) {
    auto lease = pool_.acquire();
    auto r = lease->exec(
        "SELECT s.player_id, p.display_name, s.value FROM statistics s JOIN players p ON p.id = s.player_id "
        "WHERE s.name = ? AND s.version = ? ORDER BY s.value DESC, s.arrival ASC LIMIT ? OFFSET ?",
        {Value(name), Value(version), Value(count), Value(start)});
    std::vector<LeaderboardEntry> out;
    out.reserve(r.rows.size());
    // The position is derived from the offset, not stored: with start 20 the first row gets 20 and
    // the next 21.
    int64_t pos = start;
    for (auto& row : r.rows) out.push_back({pos++, row.str(0), optStr(row, 1), row.i64(2)});
    return out;
}

// Returns a stretch of the leaderboard with the player near its middle, or nothing when the player
// has no value in this version. Rank and page are read separately, so a score stored in between
// can shift the player by a place.
std::vector<LeaderboardEntry> Store::aroundPlayer(const std::string& playerId, const std::string& name,
                                                  int64_t version, int64_t count) {
    int64_t rank;
    {
        // This lease ends with the block, before leaderboard borrows its own. Holding both could
        // leave all threads waiting for a second connection once the pool is used up.
        auto lease = pool_.acquire();
        auto me = lease->exec("SELECT value, arrival FROM statistics WHERE player_id = ? AND name = ? AND version = ?",
                              {Value(playerId), Value(name), Value(version)});
        if (me.empty()) return {};
        int64_t value = me.rows[0].i64(0), arrival = me.rows[0].i64(1);
        // The number of entries ahead of the player is also their position counted from 0.
        rank = lease->exec("SELECT COUNT(*) FROM statistics WHERE name = ? AND version = ? AND "
                           "(value > ? OR (value = ? AND arrival < ?))",
                           {Value(name), Value(version), Value(value), Value(value), Value(arrival)})
                   .rows.at(0)
                   .i64(0);
    }
    // With rank 20 and count 11 the page starts at 15 and runs to 25, the player in the middle.
    // With rank 2 the result would be -3, so it is raised to 0 and the player appears nearer the
    // top.
    int64_t start = std::max<int64_t>(0, rank - (count - 1) / 2);
    return leaderboard(name, version, start, count);
}

// Items granted at the same moment are ordered by instance id, so the list keeps the same order
// from call to call.
std::vector<ItemRow> Store::inventory(const std::string& playerId) {
    auto lease = pool_.acquire();
    auto r = lease->exec("SELECT item_instance_id, item_id, granted_at FROM inventory WHERE player_id = ? "
                         "ORDER BY granted_at, item_instance_id",
                         {Value(playerId)});
    std::vector<ItemRow> out;
    for (auto& row : r.rows) out.push_back({row.str(0), row.str(1), row.i64(2)});
    return out;
}

// Must run inside a transaction: on PostgreSQL the row lock lasts until that ends. Without it two
// transactions could read the same balance and the later update would wipe out the earlier one.
std::optional<PlayerRow> Store::lockPlayer(db::Connection& c, const std::string& id) {
    std::string sql = std::string("SELECT ") + kPlayerCols + " FROM players WHERE id = ?";
    if (c.dialect() == db::Dialect::Postgres) sql += " FOR UPDATE";
    auto r = c.exec(sql, {Value(id)});
    if (r.empty()) return std::nullopt;
    return readPlayer(r.rows[0]);
}

// Adds one entry and changes no balance. The caller passes the balance it has computed and must
// use the connection of the balance update, so that both are committed or neither.
void Store::ledger(db::Connection& c, const std::string& playerId, const std::string& currency, int64_t delta,
                   int64_t balanceAfter, const std::string& reason, const std::string& ref, int64_t nowMs) {
    c.exec("INSERT INTO ledger(player_id, currency, delta, balance_after, reason, ref, created_at) "
           "VALUES (?, ?, ?, ?, ?, ?, ?)",
           {Value(playerId), Value(currency), Value(delta), Value(balanceAfter), Value(reason), Value(ref), Value(nowMs)});
}

// A missing row reads as 0. Since the day is part of the key, counts start afresh each day without
// being reset.
int64_t Store::counter(db::Connection& c, const std::string& playerId, int64_t day, const std::string& name) {
    auto r = c.exec("SELECT value FROM daily_counters WHERE player_id = ? AND day = ? AND counter = ?",
                    {Value(playerId), Value(day), Value(name)});
    return r.empty() ? 0 : r.rows[0].i64(0);
}

// The database does the addition, so the first call of a day inserts the row and later ones add to
// it: 30 and then 20 leaves 50. No limit is enforced here; callers compare with counter
// beforehand, in the same transaction.
void Store::addToCounter(db::Connection& c, const std::string& playerId, int64_t day, const std::string& name,
                         int64_t delta) {
    c.exec("INSERT INTO daily_counters(player_id, day, counter, value) VALUES (?, ?, ?, ?) "
           "ON CONFLICT (player_id, day, counter) DO UPDATE SET value = daily_counters.value + excluded.value",
           {Value(playerId), Value(day), Value(name), Value(delta)});
}

}  // namespace hv::server
