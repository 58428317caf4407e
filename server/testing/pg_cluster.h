// A throwaway PostgreSQL cluster for tests and benchmarks: initdb and pg_ctl from the system's
// PostgreSQL binaries in a temporary directory, reached over a Unix socket only. As root the
// cluster runs as an unprivileged system account, since PostgreSQL refuses to run as root.
#pragma once

#include <memory>
#include <string>

namespace hv::server::testing {

class PgCluster {
public:
    // Starts a cluster; on failure returns null and says why in whyNot.
    static std::unique_ptr<PgCluster> start(std::string& whyNot);
    // One cluster per process, started on first use (null with the reason when impossible).
    static PgCluster* shared(std::string& whyNot);
    ~PgCluster();
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

    // A new empty database; returns its libpq URI.
    std::string createDatabase();
    std::string uri(const std::string& database) const;

private:
    PgCluster() = default;
    std::string dir_, bin_;
    int counter_ = 0;
    unsigned uid_ = 0, gid_ = 0;
    bool dropPrivileges_ = false;
};

}  // namespace hv::server::testing
