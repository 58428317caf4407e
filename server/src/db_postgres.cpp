// PostgreSQL back end over libpq: text parameters, "?" rewritten to "$n", prepared statements
// cached per connection.
#include <libpq-fe.h>

#include <fmt/format.h>

#include <cstdlib>
#include <unordered_map>

#include "db.h"

namespace hv::server::db {
namespace {

// Type OIDs of the columns this server reads.
constexpr Oid kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kFloat4 = 700, kFloat8 = 701, kNumeric = 1700;

class PgConnection final : public Connection {
public:
    explicit PgConnection(const std::string& uri) {
        h_ = PQconnectdb(uri.c_str());
        if (!h_ || PQstatus(h_) != CONNECTION_OK) {
            std::string msg = h_ ? PQerrorMessage(h_) : "out of memory";
            PQfinish(h_);
            h_ = nullptr;
            throw DbError(DbError::Kind::Other, "postgresql: connect: " + msg);
        }
        PQsetNoticeProcessor(h_, [](void*, const char*) {}, nullptr);
    }
    ~PgConnection() override { PQfinish(h_); }

    Result exec(std::string_view sql, const std::vector<Value>& params) override {
        std::string key(sql);
        auto it = prepared_.find(key);
        if (it == prepared_.end()) {
            std::string name = fmt::format("s{}", prepared_.size());
            std::string text = numberPlaceholders(sql);
            PGresult* r = PQprepare(h_, name.c_str(), text.c_str(), static_cast<int>(params.size()), nullptr);
            check(r, "prepare");
            PQclear(r);
            it = prepared_.emplace(std::move(key), std::move(name)).first;
        }
        std::vector<std::string> texts(params.size());
        std::vector<const char*> values(params.size(), nullptr);
        for (size_t i = 0; i < params.size(); ++i) {
            const Value& v = params[i];
            if (auto p = std::get_if<int64_t>(&v))
                texts[i] = std::to_string(*p);
            else if (auto d = std::get_if<double>(&v))
                texts[i] = fmt::format("{}", *d);
            else if (auto s = std::get_if<std::string>(&v))
                texts[i] = *s;
            if (!std::holds_alternative<std::nullptr_t>(v)) values[i] = texts[i].c_str();
        }
        PGresult* r = PQexecPrepared(h_, it->second.c_str(), static_cast<int>(params.size()), values.data(), nullptr,
                                     nullptr, 0);
        check(r, "exec");
        Result out;
        int nrows = PQntuples(r), ncols = PQnfields(r);
        out.rows.reserve(static_cast<size_t>(nrows));
        for (int row = 0; row < nrows; ++row) {
            Row rr;
            rr.cols.reserve(static_cast<size_t>(ncols));
            for (int c = 0; c < ncols; ++c) {
                if (PQgetisnull(r, row, c)) {
                    rr.cols.emplace_back(nullptr);
                    continue;
                }
                const char* txt = PQgetvalue(r, row, c);
                switch (PQftype(r, c)) {
                    case kInt2:
                    case kInt4:
                    case kInt8: rr.cols.emplace_back(static_cast<int64_t>(std::strtoll(txt, nullptr, 10))); break;
                    case kFloat4:
                    case kFloat8:
                    case kNumeric: rr.cols.emplace_back(std::strtod(txt, nullptr)); break;
                    case kBool: rr.cols.emplace_back(static_cast<int64_t>(txt[0] == 't' ? 1 : 0)); break;
                    default: rr.cols.emplace_back(std::string(txt, static_cast<size_t>(PQgetlength(r, row, c))));
                }
            }
            out.rows.push_back(std::move(rr));
        }
        const char* affected = PQcmdTuples(r);
        out.affected = affected && *affected ? std::strtoll(affected, nullptr, 10) : 0;
        PQclear(r);
        return out;
    }

    void script(std::string_view sql) override {
        std::string text(sql);
        PGresult* r = PQexec(h_, text.c_str());
        check(r, "script");
        PQclear(r);
    }

    void begin(bool) override { script("BEGIN"); }
    void commit() override { script("COMMIT"); }
    void rollback() override {
        if (PQtransactionStatus(h_) != PQTRANS_IDLE) script("ROLLBACK");
    }
    Dialect dialect() const override { return Dialect::Postgres; }
    bool healthy() override {
        if (broken_ || PQstatus(h_) != CONNECTION_OK) return false;
        try {
            exec("SELECT 1", {});
            return true;
        } catch (...) {
            return false;
        }
    }

private:
    void check(PGresult* r, std::string_view what) {
        auto st = PQresultStatus(r);
        if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) return;
        std::string state;
        if (const char* s = PQresultErrorField(r, PG_DIAG_SQLSTATE)) state = s;
        std::string msg = r ? PQresultErrorMessage(r) : PQerrorMessage(h_);
        PQclear(r);
        auto kind = DbError::Kind::Other;
        if (state == "23505") kind = DbError::Kind::Unique;
        if (state == "40001" || state == "40P01") kind = DbError::Kind::Busy;
        if (PQstatus(h_) != CONNECTION_OK) broken_ = true;
        throw DbError(kind, fmt::format("postgresql: {}: [{}] {}", what, state, msg));
    }

    PGconn* h_ = nullptr;
    bool broken_ = false;
    std::unordered_map<std::string, std::string> prepared_;
};

class PgDatabase final : public Database {
public:
    explicit PgDatabase(std::string uri) : uri_(std::move(uri)) {}
    std::unique_ptr<Connection> connect() override { return std::make_unique<PgConnection>(uri_); }
    Dialect dialect() const override { return Dialect::Postgres; }
    std::string describe() const override {
        // Strip any password from the log form: postgresql://user:secret@host -> postgresql://user@host
        std::string out = uri_;
        auto scheme = out.find("://");
        auto at = out.find('@');
        if (scheme != std::string::npos && at != std::string::npos) {
            auto colon = out.find(':', scheme + 3);
            if (colon != std::string::npos && colon < at) out.erase(colon, at - colon);
        }
        auto q = out.find("password=");
        if (q != std::string::npos) {
            auto end = out.find('&', q);
            out.replace(q, (end == std::string::npos ? out.size() : end) - q, "password=***");
        }
        return out;
    }

private:
    std::string uri_;
};

}  // namespace

std::unique_ptr<Database> openPostgres(const std::string& uri) { return std::make_unique<PgDatabase>(uri); }

}  // namespace hv::server::db
