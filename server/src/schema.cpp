#include "schema.h"

#include <string>
#include <vector>

#include "text.h"

namespace hv::server {
namespace {

// "{ID}" becomes an auto-numbered primary key in each dialect; everything else is common SQL.
// Booleans are integers 0/1; times are Unix milliseconds; amounts are whole units (sats) or
// micro-tokens (1 KVT = 1,000,000).
struct Migration {
    std::string sql;
    void (*step)(db::Connection&) = nullptr;  // work SQL alone cannot do, run after the script
};

// Display names were once keyed by ASCII letter case only; every key is computed again with full
// Unicode folding. Where two old names now fold alike, the first keeps the folded key and the
// other keeps its old one (both names stay theirs, and neither can be taken again).
void rekeyDisplayNames(db::Connection& c) {
    auto rows = c.exec("SELECT id, display_name, display_name_key FROM players WHERE display_name IS NOT NULL ORDER BY id");
    for (auto& r : rows.rows) {
        std::string key = displayNameKey(r.str(1));
        if (key == r.str(2)) continue;
        if (!c.exec("SELECT 1 FROM players WHERE display_name_key = ?", {db::Value(key)}).empty()) continue;
        c.exec("UPDATE players SET display_name_key = ? WHERE id = ?", {db::Value(key), db::Value(r.str(0))});
    }
}

const std::vector<Migration> kMigrations = {
    // 1: accounts, sessions, balances and their ledger, statistics, items, tournaments,
    //    payment links and payouts, the realtime-database documents, the payment sandbox.
    {R"SQL(
CREATE TABLE players (
  id TEXT PRIMARY KEY,
  custom_id TEXT NOT NULL UNIQUE,
  display_name TEXT,
  display_name_key TEXT UNIQUE,
  created_at BIGINT NOT NULL,
  pt BIGINT NOT NULL DEFAULT 0 CHECK (pt >= 0),
  sr BIGINT NOT NULL DEFAULT 0 CHECK (sr >= 0),
  sr_day BIGINT NOT NULL DEFAULT 0,
  kvt_micro BIGINT NOT NULL DEFAULT 0 CHECK (kvt_micro >= 0),
  kelvet_user INTEGER NOT NULL DEFAULT 0,
  high_score BIGINT NOT NULL DEFAULT 0,
  referred_by TEXT
);
CREATE TABLE sessions (
  ticket_hash TEXT PRIMARY KEY,
  player_id TEXT NOT NULL REFERENCES players(id),
  created_at BIGINT NOT NULL,
  expires_at BIGINT NOT NULL
);
CREATE INDEX sessions_expiry ON sessions(expires_at);
CREATE TABLE ledger (
  id {ID},
  player_id TEXT NOT NULL REFERENCES players(id),
  currency TEXT NOT NULL,
  delta BIGINT NOT NULL,
  balance_after BIGINT NOT NULL,
  reason TEXT NOT NULL,
  ref TEXT,
  created_at BIGINT NOT NULL
);
CREATE INDEX ledger_player ON ledger(player_id, created_at);
CREATE TABLE daily_counters (
  player_id TEXT NOT NULL REFERENCES players(id),
  day BIGINT NOT NULL,
  counter TEXT NOT NULL,
  value BIGINT NOT NULL,
  PRIMARY KEY (player_id, day, counter)
);
CREATE TABLE sequences (
  name TEXT PRIMARY KEY,
  value BIGINT NOT NULL
);
INSERT INTO sequences(name, value) VALUES ('arrival', 0);
{ARRIVAL_SEQUENCE}
CREATE TABLE statistics (
  player_id TEXT NOT NULL REFERENCES players(id),
  name TEXT NOT NULL,
  version BIGINT NOT NULL,
  value BIGINT NOT NULL,
  arrival BIGINT NOT NULL,
  updated_at BIGINT NOT NULL,
  PRIMARY KEY (player_id, name, version)
);
CREATE INDEX statistics_rank ON statistics(name, version, value DESC, arrival ASC);
CREATE TABLE inventory (
  item_instance_id TEXT PRIMARY KEY,
  player_id TEXT NOT NULL REFERENCES players(id),
  item_id TEXT NOT NULL,
  granted_at BIGINT NOT NULL,
  UNIQUE (player_id, item_id)
);
CREATE TABLE tournament_entries (
  player_id TEXT NOT NULL REFERENCES players(id),
  statistic TEXT NOT NULL,
  version BIGINT NOT NULL,
  fee_micro BIGINT NOT NULL,
  created_at BIGINT NOT NULL,
  PRIMARY KEY (player_id, statistic, version)
);
CREATE TABLE payment_accounts (
  player_id TEXT PRIMARY KEY REFERENCES players(id),
  provider_user_id TEXT NOT NULL UNIQUE,
  gamertag TEXT NOT NULL,
  email TEXT NOT NULL,
  linked_at BIGINT NOT NULL
);
CREATE INDEX ledger_reason ON ledger(reason, created_at);
CREATE TABLE payouts (
  id TEXT PRIMARY KEY,
  player_id TEXT NOT NULL REFERENCES players(id),
  gamertag TEXT NOT NULL,
  amount BIGINT NOT NULL,
  day BIGINT NOT NULL,
  status TEXT NOT NULL,
  provider_ref TEXT,
  created_at BIGINT NOT NULL
);
CREATE TABLE kelvet_withdrawals (
  id TEXT PRIMARY KEY,
  player_id TEXT NOT NULL REFERENCES players(id),
  address TEXT NOT NULL,
  amount_micro BIGINT NOT NULL,
  symbol TEXT NOT NULL,
  market TEXT NOT NULL,
  client_timestamp BIGINT NOT NULL,
  status TEXT NOT NULL,
  created_at BIGINT NOT NULL
);
CREATE TABLE documents (
  path TEXT PRIMARY KEY,
  owner TEXT NOT NULL REFERENCES players(id),
  body TEXT NOT NULL,
  updated_at BIGINT NOT NULL
);
CREATE TABLE sandbox_users (
  id TEXT PRIMARY KEY,
  gamertag TEXT NOT NULL UNIQUE,
  email TEXT NOT NULL
);
CREATE TABLE sandbox_codes (
  code_hash TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES sandbox_users(id),
  client_id TEXT NOT NULL,
  redirect_uri TEXT NOT NULL,
  challenge TEXT NOT NULL,
  expires_at BIGINT NOT NULL,
  used INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE sandbox_tokens (
  token_hash TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES sandbox_users(id),
  expires_at BIGINT NOT NULL
);
CREATE TABLE sandbox_payouts (
  id TEXT PRIMARY KEY,
  reference TEXT NOT NULL UNIQUE,
  gamertag TEXT NOT NULL,
  amount BIGINT NOT NULL,
  description TEXT NOT NULL,
  created_at BIGINT NOT NULL
);
)SQL"},
    // 2: fortune-wheel spins (the limits count them) and the wallet hand-off's exact debits.
    {R"SQL(
CREATE TABLE wheel_spins (
  id TEXT PRIMARY KEY,
  player_id TEXT NOT NULL REFERENCES players(id),
  piece INTEGER NOT NULL,
  category TEXT NOT NULL,
  amount BIGINT NOT NULL,
  paid BIGINT NOT NULL,
  day BIGINT NOT NULL,
  created_at BIGINT NOT NULL
);
CREATE INDEX wheel_spins_player ON wheel_spins(player_id, created_at);
CREATE TABLE wallet_transfers (
  player_id TEXT NOT NULL REFERENCES players(id),
  transfer_id TEXT NOT NULL,
  currency TEXT NOT NULL,
  amount BIGINT NOT NULL,
  status TEXT NOT NULL,
  wallet_ref TEXT,
  created_at BIGINT NOT NULL,
  updated_at BIGINT NOT NULL,
  PRIMARY KEY (player_id, transfer_id)
);
)SQL"},
    // 3: display-name keys in full Unicode case folding.
    {"", rekeyDisplayNames},
};

std::string forDialect(std::string sql, db::Dialect d) {
    const std::string id = d == db::Dialect::Postgres ? "BIGSERIAL PRIMARY KEY" : "INTEGER PRIMARY KEY AUTOINCREMENT";
    for (size_t p; (p = sql.find("{ID}")) != std::string::npos;) sql.replace(p, 4, id);
    // PostgreSQL numbers arrivals with a sequence (no hot row); SQLite's writes are serial anyway.
    const std::string seq = d == db::Dialect::Postgres ? "CREATE SEQUENCE statistic_arrival;" : "";
    for (size_t p; (p = sql.find("{ARRIVAL_SEQUENCE}")) != std::string::npos;) sql.replace(p, 18, seq);
    return sql;
}

}  // namespace

int latestSchemaVersion() { return static_cast<int>(kMigrations.size()); }

int displayNameKeyMigration() { return 3; }

int migrate(db::Connection& c) {
    // Several servers may start against one PostgreSQL at once: an advisory lock makes the
    // migration run once; SQLite's write lock does the same for one file.
    c.script("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied_at BIGINT NOT NULL)");
    db::Tx tx(c, true);
    if (c.dialect() == db::Dialect::Postgres) c.exec("SELECT pg_advisory_xact_lock(872301)");
    auto r = c.exec("SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
    int have = static_cast<int>(r.rows.at(0).i64(0));
    for (int v = have + 1; v <= latestSchemaVersion(); ++v) {
        const Migration& m = kMigrations[static_cast<size_t>(v - 1)];
        if (!m.sql.empty()) c.script(forDialect(m.sql, c.dialect()));
        if (m.step) m.step(c);
        c.exec("INSERT INTO schema_migrations(version, applied_at) VALUES (?, 0)", {db::Value(int64_t{v})});
    }
    tx.commit();
    return latestSchemaVersion();
}

}  // namespace hv::server
