// Writes that queue behind a commit are committed together: each caller still gets its own
// answer, a write that fails is undone alone, and a write is in the store when its caller hears
// it succeeded.
#include <filesystem>
#include <latch>
#include <optional>
#include <stdexcept>
#include <thread>

#include "db.h"
#include "server_fixture.h"
#include "store.h"

namespace hv::server::test {
namespace {

using db::Value;

class GroupCommit : public ServerTest {};

enum class Outcome { Kept, ThrowsAfterItsWrite, BreaksAUniqueKey };

TEST_P(GroupCommit, EachWriteOfAGroupIsKeptOrUndoneOnItsOwn) {
    Store store(db::openDatabase(dbUrl_), 8);
    store.transact(true, [](db::Connection& c) { c.exec("INSERT INTO sequences(name, value) VALUES ('taken', 0)"); });

    constexpr int kWriters = 48;
    auto outcomeOf = [](int i) {
        static const Outcome kCases[] = {Outcome::Kept, Outcome::ThrowsAfterItsWrite, Outcome::Kept,
                                         Outcome::BreaksAUniqueKey};
        return kCases[i % 4];
    };
    std::vector<std::optional<int64_t>> answers(kWriters);
    std::vector<std::string> errors(kWriters);
    std::vector<bool> seenAtOnce(kWriters, false);
    std::latch go(kWriters);
    std::vector<std::thread> threads;
    for (int i = 0; i < kWriters; ++i)
        threads.emplace_back([&, i] {
            go.arrive_and_wait();
            const std::string name = "w" + std::to_string(i);
            try {
                answers[i] = store.transact(true, [&](db::Connection& c) -> int64_t {
                    // The first writer takes its time, so that the others queue up behind it.
                    if (i == 0) std::this_thread::sleep_for(std::chrono::milliseconds(30));
                    c.exec("INSERT INTO sequences(name, value) VALUES (?, ?)", {Value(name), Value(int64_t{i})});
                    if (outcomeOf(i) == Outcome::ThrowsAfterItsWrite) throw std::runtime_error("refused " + name);
                    if (outcomeOf(i) == Outcome::BreaksAUniqueKey)
                        c.exec("INSERT INTO sequences(name, value) VALUES ('taken', 1)");
                    return int64_t{i} * 10;
                });
                // Answered: it is in the store, for any other connection to read.
                auto other = db::openDatabase(dbUrl_)->connect();
                seenAtOnce[i] = !other->exec("SELECT 1 FROM sequences WHERE name = ?", {Value(name)}).empty();
            } catch (const db::DbError& e) {
                errors[i] = e.kind() == db::DbError::Kind::Unique ? "unique" : e.what();
            } catch (const std::exception& e) {
                errors[i] = e.what();
            }
        });
    for (auto& t : threads) t.join();

    auto conn = db::openDatabase(dbUrl_)->connect();
    for (int i = 0; i < kWriters; ++i) {
        const std::string name = "w" + std::to_string(i);
        const bool stored = !conn->exec("SELECT 1 FROM sequences WHERE name = ?", {Value(name)}).empty();
        switch (outcomeOf(i)) {
            case Outcome::Kept:
                EXPECT_EQ(answers[i], std::optional<int64_t>(i * 10)) << name << ": " << errors[i];
                EXPECT_TRUE(seenAtOnce[i]) << name << " was answered before it was committed";
                EXPECT_TRUE(stored) << name;
                break;
            case Outcome::ThrowsAfterItsWrite:
                EXPECT_EQ(errors[i], "refused " + name);
                EXPECT_FALSE(stored) << name << " failed, yet its write was kept";
                break;
            case Outcome::BreaksAUniqueKey:
                EXPECT_EQ(errors[i], "unique") << name;
                EXPECT_FALSE(stored) << name << " failed, yet its first write was kept";
                break;
        }
    }
    EXPECT_EQ(conn->exec("SELECT value FROM sequences WHERE name = 'taken'").rows.at(0).i64(0), 0);
}

TEST_P(GroupCommit, AWriteStartedInsideAWriteIsRefusedInsteadOfWaitingForever) {
    if (GetParam() == Backend::Postgres) GTEST_SKIP() << "writes are grouped on SQLite only";
    Store store(db::openDatabase(dbUrl_), 4);
    EXPECT_THROW(store.transact(true,
                                [&](db::Connection&) {
                                    store.transact(true, [](db::Connection& c) {
                                        c.exec("INSERT INTO sequences(name, value) VALUES ('inner', 1)");
                                    });
                                }),
                 std::logic_error);
    auto conn = db::openDatabase(dbUrl_)->connect();
    EXPECT_TRUE(conn->exec("SELECT 1 FROM sequences WHERE name = 'inner'").empty());
    // The store still takes writes afterwards.
    store.transact(true, [](db::Connection& c) { c.exec("INSERT INTO sequences(name, value) VALUES ('after', 1)"); });
    EXPECT_FALSE(conn->exec("SELECT 1 FROM sequences WHERE name = 'after'").empty());
}

// The journal is copied back into the database file while writers go on (by the store's own
// checkpointing, not by a committing writer), so it does not only grow.
TEST_P(GroupCommit, TheJournalIsCopiedBackIntoTheFileWhileWritesGoOn) {
    if (GetParam() == Backend::Postgres) GTEST_SKIP() << "SQLite's journal";
    const std::string path = dbUrl_.substr(std::string("sqlite:").size());
    const auto before = std::filesystem::file_size(path);
    Store store(db::openDatabase(dbUrl_), 4);
    const std::string filler(3000, 'x');
    for (int i = 0; i < 3000; ++i)
        store.transact(true, [&](db::Connection& c) {
            c.exec("INSERT INTO sequences(name, value) VALUES (?, ?)", {Value("fill" + std::to_string(i) + filler), Value(int64_t{i})});
        });
    // 3000 rows of 3 KB: several thousand pages, far past the checkpoint threshold.
    bool copied = false;
    for (int wait = 0; wait < 100 && !copied; ++wait) {
        copied = std::filesystem::file_size(path) > before + 4'000'000;
        if (!copied) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(copied) << "database file still " << std::filesystem::file_size(path) << " bytes (was " << before << ")";
}

// --sqlite-sync: every connection of the store flushes at each commit (FULL) or at checkpoints
// (NORMAL, the default).
TEST_P(GroupCommit, EveryConnectionFlushesAsTheSettingSays) {
    if (GetParam() == Backend::Postgres) GTEST_SKIP() << "a SQLite setting";
    for (const auto& [flush, mode] : {std::pair{false, 1}, std::pair{true, 2}}) {
        auto database = db::openDatabase(dbUrl_, {flush});
        for (int i = 0; i < 2; ++i) {
            auto conn = database->connect();
            EXPECT_EQ(conn->exec("PRAGMA synchronous").rows.at(0).i64(0), mode) << "flush at every commit: " << flush;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, GroupCommit, ::testing::Values(Backend::Sqlite, Backend::Postgres), backendName);

}  // namespace
}  // namespace hv::server::test
