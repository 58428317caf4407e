#include "db.h"

#include <fmt/format.h>

namespace hv::server::db {

int64_t Row::i64(size_t i) const {
    const Value& v = cols.at(i);
    if (auto p = std::get_if<int64_t>(&v)) return *p;
    if (auto p = std::get_if<double>(&v)) return static_cast<int64_t>(*p);
    if (auto p = std::get_if<std::string>(&v)) return std::stoll(*p);
    return 0;
}

double Row::f64(size_t i) const {
    const Value& v = cols.at(i);
    if (auto p = std::get_if<double>(&v)) return *p;
    if (auto p = std::get_if<int64_t>(&v)) return static_cast<double>(*p);
    if (auto p = std::get_if<std::string>(&v)) return std::stod(*p);
    return 0;
}

std::string Row::str(size_t i) const {
    const Value& v = cols.at(i);
    if (auto p = std::get_if<std::string>(&v)) return *p;
    if (auto p = std::get_if<int64_t>(&v)) return std::to_string(*p);
    if (auto p = std::get_if<double>(&v)) return fmt::format("{}", *p);
    return {};
}

std::unique_ptr<Database> openDatabase(const std::string& url, const OpenOptions& options) {
    if (url.rfind("sqlite:", 0) == 0) return openSqlite(url.substr(7), options.sqliteFlushEachCommit);
    if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) return openPostgres(url);
    throw std::invalid_argument("database must be sqlite:PATH or postgresql://...");
}

Pool::Pool(std::unique_ptr<Database> db, int size)
    : db_(std::move(db)), dialect_(db_->dialect()), size_(size < 1 ? 1 : size) {}

Pool::~Pool() = default;

Pool::Lease Pool::acquire() {
    std::unique_lock lock(mu_);
    for (;;) {
        if (!idle_.empty()) {
            auto c = std::move(idle_.back());
            idle_.pop_back();
            return Lease(this, std::move(c));
        }
        if (open_ < size_) {
            ++open_;
            lock.unlock();
            try {
                return Lease(this, db_->connect());
            } catch (...) {
                std::lock_guard relock(mu_);
                --open_;
                cv_.notify_one();
                throw;
            }
        }
        cv_.wait(lock);
    }
}

void Pool::release(std::unique_ptr<Connection> c) {
    std::lock_guard lock(mu_);
    if (c)
        idle_.push_back(std::move(c));
    else
        --open_;
    cv_.notify_one();
}

Pool::Lease::~Lease() {
    if (pool_) pool_->release(std::move(conn_));
}

std::string numberPlaceholders(std::string_view sql) {
    std::string out;
    out.reserve(sql.size() + 16);
    int n = 0;
    for (char c : sql) {
        if (c == '?')
            out += fmt::format("${}", ++n);
        else
            out += c;
    }
    return out;
}

}  // namespace hv::server::db
