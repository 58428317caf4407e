/*
 * Creates, probes and removes a temporary PostgreSQL cluster by running initdb and pg_ctl as child
 * processes. Starting picks the binaries and the account first, clears the leftovers of dead
 * processes, and only then makes its own directory. That directory holds the data, the socket and
 * the logs, so its path is enough to build a connection URI. The object owns it: destruction stops
 * the server and deletes the files, also after a start that failed halfway.
 */
#include "pg_cluster.h"

#include <fcntl.h>
#include <signal.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <libpq-fe.h>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace hv::server::testing {
namespace {

// The newest PostgreSQL server found in the Debian layout (or on PATH).
std::string findBinDir() {
    std::vector<fs::path> found;
    // With the error code a missing directory does not throw; the loop is skipped and the result
    // is empty.
    std::error_code ec;
    for (auto& e : fs::directory_iterator("/usr/lib/postgresql", ec))
        if (fs::exists(e.path() / "bin" / "initdb") && fs::exists(e.path() / "bin" / "pg_ctl"))
            found.push_back(e.path() / "bin");
    // Version folders are compared as numbers, because as text "9" would sort after "16".
    std::sort(found.begin(), found.end(), [](const fs::path& a, const fs::path& b) {
        return std::atoi(a.parent_path().filename().c_str()) < std::atoi(b.parent_path().filename().c_str());
    });
    if (!found.empty()) return found.back().string();
    return {};
}

// As root the cluster's folder must be reachable by the unprivileged account, which a private
// TMPDIR may not be; /tmp always is.
fs::path clusterBase() { return geteuid() == 0 ? fs::path("/tmp") : fs::temp_directory_path(); }

// Keeps the end of a log for error messages; a file that cannot be opened gives an empty string.
std::string tail(const std::string& path, size_t bytes = 600) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string s = ss.str();
    return s.size() > bytes ? s.substr(s.size() - bytes) : s;
}

}  // namespace

// Runs a program to completion, as the cluster's account when running as root. Output goes to log.
static int run(const std::vector<std::string>& argv, bool drop, unsigned uid, unsigned gid, const std::string& log) {
    // Returns the program's exit code, or -1 when the fork or wait fails or a signal ends the
    // child. The child itself exits with 126 when dropping privileges fails and 127 when the
    // program cannot be executed.
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        // Opened before the drop: a log created by root with mode 0600 would be closed to the
        // cluster's account, but the inherited descriptor keeps working.
        int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
            close(fd);
        }
        int devnull = open("/dev/null", O_RDONLY);
        if (devnull >= 0) dup2(devnull, 0);
        if (drop) {
            // The groups must change before the user id, since after setuid the process no longer
            // has the right to change them.
            if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(126);
            if (setuid(0) == 0) _exit(126);  // the drop must not be reversible
        }
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        // execv does not search PATH, so argv[0] must be a path. It returns only on failure, and
        // _exit then skips the atexit handlers copied from the parent.
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    // A signal may interrupt the wait; giving up then would leave the child running unobserved.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A test process that died without stopping its cluster leaves hv-pg-<pid>-* behind; a later one
// stops that cluster and removes the folder.
static void reapStale(const std::string& bin) {
    std::error_code ec;
    for (auto& e : fs::directory_iterator(clusterBase(), ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("hv-pg-", 0) != 0) continue;
        // strtol stops at the dash, so "hv-pg-4711-abc123" gives 4711.
        const long owner = std::strtol(name.c_str() + 6, nullptr, 10);
        // Signal 0 only tests whether the process exists. Just ESRCH proves the owner gone; EPERM
        // means it lives under another account, and the folder stays.
        if (owner <= 0 || kill(static_cast<pid_t>(owner), 0) == 0 || errno != ESRCH) continue;
        struct stat st {};
        // The folder's owner is the account the cluster was set up for, so as root pg_ctl is run
        // under that account.
        if (stat(e.path().c_str(), &st) != 0) continue;
        const bool root = geteuid() == 0;
        if (fs::exists(e.path() / "data" / "postmaster.pid"))
            run({bin + "/pg_ctl", "-D", (e.path() / "data").string(), "-m", "immediate", "-w", "stop"}, root, st.st_uid,
                st.st_gid, "/dev/null");
        fs::remove_all(e.path(), ec);
    }
}

std::unique_ptr<PgCluster> PgCluster::start(std::string& whyNot) {
    std::unique_ptr<PgCluster> c(new PgCluster());
    c->bin_ = findBinDir();
    if (c->bin_.empty()) {
        whyNot = "no PostgreSQL server binaries (initdb, pg_ctl) under /usr/lib/postgresql";
        return nullptr;
    }
    if (geteuid() == 0) {
        // PostgreSQL will not run as root: use an unprivileged system account.
        const passwd* pw = getpwnam("postgres");
        if (!pw) pw = getpwnam("nobody");
        // An account with uid 0 is refused, as switching to it would drop nothing.
        if (!pw || pw->pw_uid == 0) {
            whyNot = "running as root and no unprivileged account (postgres or nobody) to run PostgreSQL as";
            return nullptr;
        }
        c->dropPrivileges_ = true;
        c->uid_ = pw->pw_uid;
        c->gid_ = pw->pw_gid;
    }
    reapStale(c->bin_);
    // mkdtemp replaces the six X in place. The process id in the name is what reapStale later
    // reads to find the owner.
    std::string tmpl = (clusterBase() / fmt::format("hv-pg-{}-XXXXXX", getpid())).string();
    if (!mkdtemp(tmpl.data())) {
        whyNot = "cannot create a temporary directory";
        return nullptr;
    }
    // Until dir_ is set the destructor does nothing; from here on each early return also cleans up
    // the directory and any server running in it.
    c->dir_ = tmpl;
    // The directory gets mode 0700 below, so it must belong to the account that initdb and the
    // server run as.
    if (c->dropPrivileges_ && chown(c->dir_.c_str(), c->uid_, c->gid_) != 0) {
        whyNot = "cannot hand the temporary directory to the PostgreSQL account";
        return nullptr;
    }
    chmod(c->dir_.c_str(), 0700);
    const std::string data = c->dir_ + "/data", log = c->dir_ + "/setup.log";
    // The database superuser is named postgres whatever the system account is called, because
    // uri() logs in under that name and passes no password.
    int rc = run({c->bin_ + "/initdb", "-D", data, "-U", "postgres", "--auth=trust", "-E", "UTF8", "--no-sync",
                  "--no-instructions"},
                 c->dropPrivileges_, c->uid_, c->gid_, log);
    if (rc != 0) {
        whyNot = fmt::format("initdb failed ({}): {}", rc, tail(log));
        return nullptr;
    }
    // Unix socket only (no TCP port), no fsync: a test cluster holds nothing worth keeping.
    rc = run({c->bin_ + "/pg_ctl", "-D", data, "-l", c->dir_ + "/server.log", "-w", "-t", "60", "-o",
              fmt::format("-k {} -c listen_addresses= -c max_connections=200 -F", c->dir_), "start"},
             c->dropPrivileges_, c->uid_, c->gid_, log);
    if (rc != 0) {
        whyNot = fmt::format("pg_ctl start failed ({}): {} {}", rc, tail(log), tail(c->dir_ + "/server.log"));
        return nullptr;
    }
    // Connects the way callers will. libpq wants PQfinish after a failed connection too, and the
    // error text must be copied before it.
    PGconn* probe = PQconnectdb(c->uri("postgres").c_str());
    bool ok = PQstatus(probe) == CONNECTION_OK;
    if (!ok) whyNot = std::string("cannot connect to the test cluster: ") + PQerrorMessage(probe);
    PQfinish(probe);
    if (!ok) return nullptr;
    return c;
}

// The first call decides for the whole process: a failed start is not tried again, and later calls
// get null with the same reason. Concurrent first calls wait on the mutex for that one start. The
// pointer stays owned here, so callers must not delete it.
PgCluster* PgCluster::shared(std::string& whyNot) {
    static std::mutex mu;
    static std::unique_ptr<PgCluster> cluster;
    static std::string reason;
    static bool tried = false;
    std::lock_guard lock(mu);
    if (!tried) {
        tried = true;
        cluster = start(reason);
        // Stop the cluster when the process ends normally.
        std::atexit([] { cluster.reset(); });
    }
    whyNot = reason;
    return cluster.get();
}

// The server is stopped before its files are removed. Immediate mode skips the orderly shutdown,
// which does not matter for data that is deleted next.
PgCluster::~PgCluster() {
    if (dir_.empty()) return;
    if (fs::exists(dir_ + "/data/postmaster.pid"))
        run({bin_ + "/pg_ctl", "-D", dir_ + "/data", "-m", "immediate", "-w", "stop"}, dropPrivileges_, uid_, gid_,
            "/dev/null");
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

// The host parameter is an absolute path, which makes libpq use the Unix socket in that directory
// instead of TCP.
std::string PgCluster::uri(const std::string& database) const {
    return fmt::format("postgresql:///{}?host={}&user=postgres", database, dir_);
}

std::string PgCluster::createDatabase() {
    // The process id and a counter keep the names apart, as in hv_4711_1 and hv_4711_2.
    std::string name = fmt::format("hv_{}_{}", getpid(), ++counter_);
    PGconn* c = PQconnectdb(uri("postgres").c_str());
    // The name is made here of letters, digits and '_' only.
    PGresult* r = PQexec(c, fmt::format("CREATE DATABASE {}", name).c_str());
    // A failed connection needs no check of its own: the command then does not report
    // PGRES_COMMAND_OK, and the connection's message ends up in the exception.
    bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    std::string err = ok ? "" : PQerrorMessage(c);
    PQclear(r);
    PQfinish(c);
    if (!ok) throw std::runtime_error("CREATE DATABASE failed: " + err);
    return uri(name);
}

}  // namespace hv::server::testing
