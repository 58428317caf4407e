// The HTTP front of the server. Every request thread waits on the one poll set of all
// connections (epoll); whichever thread an event wakes reads what arrived without ever blocking,
// and when that makes a whole request, read within its time and its limits, the same thread runs
// the Service and writes the answer, so a request costs no hand-over between threads. A client
// that sends slowly, or not at all, therefore costs a socket and a little memory, never a thread.
//
// At most `pollers` threads (about one a core) run at a time, polling or handling; the others of
// the --threads wait aside. A request that waits on something outside the process (the payment
// service; see BlockingScope) steps out for that time and one waiting thread steps in, so a slow
// payment service never stops the serving of other connections, while the usual traffic runs on
// few threads (many threads taking turns on few cores only add switches and latency).
//
// Connections are in the poll set one-shot: an event disarms the connection, and the thread that
// took the event owns it until it arms it again (or closes it). Sweeps (timeouts, making room at
// a cap, stopping) act only on armed connections, which they claim the same way, so no two
// threads ever work on one connection.
//
// Every connection is in one of these phases:
//   Reading    gathering the next request (idle between requests, or part-way);
//   Writing    an answer the client did not take at once is finished as it takes it;
//   Lingering  after a refusal the connection is half closed and what the client still sends is
//              read and dropped for a moment, so that the refusal reaches it instead of a reset.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include "blocking.h"
#include "hv/server/server.h"
#include "http_wire.h"
#include "payment.h"
#include "service.h"

namespace hv::server {

namespace {
thread_local const BlockingHooks* tBlockingHooks = nullptr;
}  // namespace

void setThreadBlockingHooks(const BlockingHooks* hooks) { tBlockingHooks = hooks; }

BlockingScope::BlockingScope() : hooks_(tBlockingHooks) {
    if (hooks_) hooks_->begin(hooks_->owner);
}

BlockingScope::~BlockingScope() {
    if (hooks_) hooks_->end(hooks_->owner);
}

namespace {

int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

const char* errorCode(int status) {
    switch (status) {
        case 400: return "BadRequest";
        case 408: return "RequestTimeout";
        case 413: return "PayloadTooLarge";
        case 414: return "UriTooLong";
        case 417: return "ExpectationFailed";
        case 431: return "HeadersTooLarge";
        case 501: return "NotImplemented";
        case 503: return "Busy";
        case 505: return "HttpVersionNotSupported";
        default: return status >= 500 ? "InternalError" : "BadRequest";
    }
}

std::string urlHost(const std::string& host) {
    return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

std::string peerAddress(const sockaddr_storage& a) {
    char text[INET6_ADDRSTRLEN] = "";
    if (a.ss_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(a).sin_addr, text, sizeof text);
    } else if (a.ss_family == AF_INET6) {
        const auto& a6 = reinterpret_cast<const sockaddr_in6&>(a);
        // An IPv4 client on a dual-stack socket counts as its IPv4 address.
        if (IN6_IS_ADDR_V4MAPPED(&a6.sin6_addr))
            inet_ntop(AF_INET, &a6.sin6_addr.s6_addr[12], text, sizeof text);
        else
            inet_ntop(AF_INET6, &a6.sin6_addr, text, sizeof text);
    }
    return text;
}

// Enough descriptors for the connection caps: the soft limit is raised towards the hard one.
void raiseDescriptorLimit(int wanted) {
    rlimit lim{};
    if (getrlimit(RLIMIT_NOFILE, &lim) != 0) return;
    rlim_t want = static_cast<rlim_t>(wanted) + 256;
    if (lim.rlim_cur >= want) return;
    lim.rlim_cur = lim.rlim_max == RLIM_INFINITY ? want : std::min(want, lim.rlim_max);
    setrlimit(RLIMIT_NOFILE, &lim);
}

// Writes as much as the socket takes now; returns false on a broken connection.
bool sendSome(int fd, const std::string& data, size_t& pos) {
    while (pos < data.size()) {
        ssize_t n = ::send(fd, data.data() + pos, data.size() - pos, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            pos += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        }
    }
    return true;
}

struct Conn {
    Conn(int f, std::string r, const wire::Limits& limits) : fd(f), remote(std::move(r)), reader(limits) {}
    enum class Phase { Reading, Writing, Lingering };
    int fd;
    std::string remote;
    wire::RequestReader reader;
    // armed: in the poll set waiting for an event, owned by no thread. Claiming (armed -> false)
    // and arming happen under mu, so arming never races a close.
    std::mutex mu;
    bool armed = false;
    bool closed = false;
    // Owner's fields (read by sweeps only while armed, under mu).
    Phase phase = Phase::Reading;
    int64_t idleSince = 0;     // Reading with nothing of a request yet: since when
    int64_t requestStart = 0;  // Reading part-way: when the first byte of this request came
    int64_t deadline = 0;      // Writing and Lingering: when to give up
    bool sentContinue = false;
    bool peerClosed = false;
    bool closeAfterWrite = false;
    bool lingerAfterWrite = false;  // a refusal: the client may still be sending what was refused
    size_t lingerBytes = 0;
    std::string out;  // Writing: the answer, from outPos on
    size_t outPos = 0;
};

using ConnPtr = std::shared_ptr<Conn>;

}  // namespace

struct EmbeddedServer::Impl {
    std::unique_ptr<Service> service;
    Settings settings;
    wire::Limits limits;
    std::string host;
    int port = 0;
    int listenFd = -1, epollFd = -1;
    int listenId = -1;  // the listening socket's number in events
    // Readable from stop() on (level-triggered, in every thread's poll): the polling threads
    // wake at once instead of at the end of their poll timeout.
    int wakeFd = -1;
    std::atomic<bool> listening{true};
    std::vector<std::thread> threads;

    std::atomic<bool> stopping{false};
    std::mutex stopMu;
    bool stopped = false;

    // The connections and the per-address counts; also held while the listening socket closes.
    std::mutex ioMu;
    std::unordered_map<int, ConnPtr> conns;
    std::unordered_map<std::string, int> perAddress;
    std::atomic<size_t> connCount{0};

    std::mutex sweepMu;
    std::atomic<int64_t> lastSweep{0};

    // Threads running (polling or handling) against the number allowed to.
    int pollers = 1;
    std::mutex runMu;
    std::condition_variable runCv;
    int running = 0;
    BlockingHooks hooks{};

    ~Impl() {
        for (int fd : {listenFd, epollFd, wakeFd})
            if (fd >= 0) ::close(fd);
    }

    // ---- ownership -------------------------------------------------------------------------

    // Arms the connection for one event and gives up owning it.
    void watch(Conn& c, uint32_t events) {
        std::lock_guard lock(c.mu);
        if (c.closed) return;
        c.armed = true;
        epoll_event ev{};
        ev.events = events | EPOLLONESHOT;
        ev.data.fd = c.fd;
        epoll_ctl(epollFd, EPOLL_CTL_MOD, c.fd, &ev);
    }

    static bool claim(Conn& c) {
        std::lock_guard lock(c.mu);
        if (!c.armed || c.closed) return false;
        c.armed = false;
        return true;
    }

    // Closes a connection the caller owns.
    void closeConn(const ConnPtr& c) {
        std::lock_guard lock(ioMu);
        closeLocked(c);
    }

    void closeLocked(const ConnPtr& c) {
        {
            std::lock_guard cl(c->mu);
            if (c->closed) return;
            c->closed = true;
            c->armed = false;
        }
        epoll_ctl(epollFd, EPOLL_CTL_DEL, c->fd, nullptr);
        // Closed while ioMu is held: the descriptor can be handed out again only after this
        // entry is gone.
        if (auto it = conns.find(c->fd); it != conns.end() && it->second == c) conns.erase(it);
        ::close(c->fd);
        connCount.store(conns.size());
        if (auto it = perAddress.find(c->remote); it != perAddress.end() && --it->second <= 0) perAddress.erase(it);
    }

    // ---- reading and writing (by the connection's owner) -----------------------------------

    // Starts writing an answer (refusals; answers the client did not take at once).
    void startWrite(const ConnPtr& c, std::string bytes, bool closeAfter, int64_t now) {
        c->phase = Conn::Phase::Writing;
        c->out = std::move(bytes);
        c->outPos = 0;
        c->closeAfterWrite = closeAfter;
        c->lingerAfterWrite = closeAfter;
        c->deadline = now + 10'000;
        continueWrite(c, now);
    }

    void continueWrite(const ConnPtr& c, int64_t now) {
        if (!sendSome(c->fd, c->out, c->outPos)) return closeConn(c);
        if (c->outPos < c->out.size()) return watch(*c, EPOLLOUT);
        c->out.clear();
        c->outPos = 0;
        if (c->closeAfterWrite && !c->lingerAfterWrite) return closeConn(c);
        if (c->closeAfterWrite) {
            // Half close and drop what still comes for a moment, so the answer is not lost to a reset.
            ::shutdown(c->fd, SHUT_WR);
            c->phase = Conn::Phase::Lingering;
            c->deadline = now + 2'000;
            return watch(*c, EPOLLIN);
        }
        resume(c, now);
    }

    void refuse(const ConnPtr& c, int status, const std::string& message, int64_t now) {
        Response r = jsonResponse(status, {{"status", status}, {"error", errorCode(status)}, {"message", message}});
        const auto& req = c->reader.request();
        service->logger().warn("request_refused", {{"method", req.method.size() > 16 ? req.method.substr(0, 16) : req.method},
                                                   {"status", status},
                                                   {"reason", message},
                                                   {"remote", c->remote}});
        std::multimap<std::string, std::string> headers = {{"Cache-Control", "no-store"}};
        startWrite(c, wire::writeResponse(status, r.contentType, r.body, headers, false), true, now);
    }

    // Looks at what the reader holds and moves the connection on: a whole request is handled
    // here and now; more of one to come arms the connection again.
    void step(const ConnPtr& c, int64_t now) {
        auto status = c->reader.advance();
        if (status == wire::RequestReader::Status::Failed)
            return refuse(c, c->reader.errorStatus(), c->reader.errorMessage(), now);
        if (status == wire::RequestReader::Status::Done) return handle(c);
        if (c->peerClosed) return closeConn(c);  // the client left part-way; nobody to answer
        if (c->reader.started() && c->requestStart == 0) c->requestStart = now;
        if (c->reader.headDone() && c->reader.request().expectContinue && !c->sentContinue) {
            c->sentContinue = true;
            static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
            size_t pos = 0;
            if (!sendSome(c->fd, kContinue, pos)) return closeConn(c);
        }
        watch(*c, EPOLLIN);
    }

    // Back to Reading after an answer.
    void resume(const ConnPtr& c, int64_t now) {
        if (stopping.load()) return closeConn(c);
        c->reader.next();
        c->phase = Conn::Phase::Reading;
        c->sentContinue = false;
        c->requestStart = 0;
        c->idleSince = now;
        if (c->reader.buffered() > 0) return step(c, now);  // a request sent right behind the last one
        watch(*c, EPOLLIN);
    }

    void onReadable(const ConnPtr& c, int64_t now) {
        char buf[16384];
        if (c->phase == Conn::Phase::Lingering) {
            for (;;) {
                ssize_t n = ::recv(c->fd, buf, sizeof buf, 0);
                if (n > 0) {
                    c->lingerBytes += static_cast<size_t>(n);
                    if (c->lingerBytes > (16u << 20)) return closeConn(c);
                    continue;
                }
                if (n < 0 && errno == EINTR) continue;
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return watch(*c, EPOLLIN);
                return closeConn(c);
            }
        }
        for (;;) {
            ssize_t n = ::recv(c->fd, buf, sizeof buf, 0);
            if (n > 0) {
                c->reader.append(buf, static_cast<size_t>(n));
                // Parse as the bytes come, so that a limit is met the moment it is passed.
                auto status = c->reader.advance();
                if (status != wire::RequestReader::Status::NeedMore) break;
                if (static_cast<size_t>(n) < sizeof buf) break;
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            c->peerClosed = true;
            break;
        }
        step(c, now);
    }

    // Runs the Service for the request the reader holds and writes the answer.
    void handle(const ConnPtr& cp) {
        Conn& c = *cp;
        wire::ParsedRequest& parsed = c.reader.request();
        Request in;
        in.method = std::move(parsed.method);
        in.path = std::move(parsed.path);
        in.query = parseQuery(parsed.query);
        in.headers = std::move(parsed.headers);
        in.body = std::move(parsed.body);
        in.remoteAddr = c.remote;
        auto started = std::chrono::steady_clock::now();
        Response r;
        try {
            r = service->handle(in);
        } catch (const std::exception& e) {
            service->logger().error("internal_error", {{"detail", e.what()}});
            r = jsonResponse(500, {{"status", 500}, {"error", "InternalError"}, {"message", "internal error"}});
        }
        // The query string is left out: it can carry a ticket ("auth") or an authorisation code.
        const LogLevel level = r.status >= 500 ? LogLevel::Error : LogLevel::Info;
        if (service->logger().enabled(level)) {
            auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
            service->logger().log(level, "request",
                                  {{"method", in.method},
                                   {"path", in.path.size() > 200 ? in.path.substr(0, 200) : in.path},
                                   {"status", r.status},
                                   {"ms", static_cast<double>(us.count()) / 1000.0},
                                   {"remote", in.remoteAddr}});
        }
        const bool keep = parsed.keepAlive && !c.peerClosed && !stopping.load();
        std::multimap<std::string, std::string> headers(r.headers.begin(), r.headers.end());
        headers.emplace("Cache-Control", "no-store");
        std::string bytes = wire::writeResponse(r.status, r.contentType, r.body, headers, keep);
        const int64_t now = steadyMs();
        size_t pos = 0;
        if (!sendSome(c.fd, bytes, pos)) return closeConn(cp);
        if (pos == bytes.size()) return keep ? resume(cp, now) : closeConn(cp);
        // The client is slow to take the answer: it is finished as the client takes it.
        c.phase = Conn::Phase::Writing;
        c.out = std::move(bytes);
        c.outPos = pos;
        c.closeAfterWrite = !keep;
        c.lingerAfterWrite = false;
        c.deadline = now + 10'000;
        watch(c, EPOLLOUT);
    }

    // ---- making room, accepting --------------------------------------------------------------

    // Claims the connection to give up for a newcomer: a refused one finishing, then the one whose
    // request has been arriving longest, then the longest idle one. Connections a thread owns
    // (a request being handled) and ones writing are never taken. With ioMu held.
    ConnPtr claimVictim(const std::string* remote) {
        auto rank = [](const Conn& c) -> std::pair<int, int64_t> {
            if (c.phase == Conn::Phase::Lingering) return {0, c.deadline};
            if (c.requestStart > 0) return {1, c.requestStart};
            return {2, c.idleSince};
        };
        for (int tries = 0; tries < 4; ++tries) {
            ConnPtr best;
            std::pair<int, int64_t> bestRank;
            for (auto& [fd, c] : conns) {
                if (remote && c->remote != *remote) continue;
                std::lock_guard cl(c->mu);
                if (!c->armed || c->closed || c->phase == Conn::Phase::Writing) continue;
                auto r = rank(*c);
                if (!best || r < bestRank) {
                    best = c;
                    bestRank = r;
                }
            }
            if (!best) return nullptr;
            if (claim(*best)) return best;  // else an event took it meanwhile: look again
        }
        return nullptr;
    }

    void acceptAll(int64_t now) {
        for (;;) {
            sockaddr_storage addr{};
            socklen_t len = sizeof addr;
            std::lock_guard lock(ioMu);
            if (!listening.load()) return;
            int fd = ::accept4(listenFd, reinterpret_cast<sockaddr*>(&addr), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EINTR || errno == ECONNABORTED) continue;
                if ((errno == EMFILE || errno == ENFILE) && !conns.empty()) {
                    // Out of descriptors: make room the same way as at the cap, once per turn.
                    if (auto v = claimVictim(nullptr)) {
                        closeLocked(v);
                        continue;
                    }
                }
                return;
            }
            std::string remote = peerAddress(addr);
            int count = perAddress.count(remote) ? perAddress[remote] : 0;
            if (count >= settings.maxConnectionsPerAddress) {
                if (auto v = claimVictim(&remote)) {
                    service->logger().warn("connection_dropped", {{"remote", remote}, {"reason", "address at its cap"}});
                    closeLocked(v);
                }
            }
            if (static_cast<int>(conns.size()) >= settings.maxConnections) {
                if (auto v = claimVictim(nullptr)) {
                    service->logger().warn("connection_dropped", {{"remote", v->remote}, {"reason", "server at its cap"}});
                    closeLocked(v);
                }
            }
            int still = perAddress.count(remote) ? perAddress[remote] : 0;  // closing may have erased the entry
            if (still >= settings.maxConnectionsPerAddress || static_cast<int>(conns.size()) >= settings.maxConnections) {
                // Every connection is in use by a request: this one is told so and let go.
                static const std::string kBusy = [] {
                    std::string body = R"({"status":503,"error":"Busy","message":"too many connections; try again"})";
                    return wire::writeResponse(503, "application/json", body, {{"Retry-After", "1"}}, false);
                }();
                size_t pos = 0;
                sendSome(fd, kBusy, pos);
                ::close(fd);
                continue;
            }
            int one = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            auto c = std::make_shared<Conn>(fd, remote, limits);
            c->idleSince = now;
            c->armed = true;
            epoll_event ev{};
            ev.events = EPOLLIN | EPOLLONESHOT;
            ev.data.fd = fd;
            conns[fd] = c;  // before it can have an event
            if (epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &ev) != 0) {
                conns.erase(fd);
                ::close(fd);
                continue;
            }
            ++perAddress[remote];
            connCount.store(conns.size());
        }
    }

    // Timeouts, and when stopping every connection that is neither handling a request nor writing.
    void sweep(int64_t now) {
        const int64_t idleMs = static_cast<int64_t>(settings.keepAliveSeconds) * 1000;
        const int64_t requestMs = static_cast<int64_t>(settings.requestTimeoutSeconds) * 1000;
        const bool stop = stopping.load();
        std::vector<ConnPtr> late;  // claimed: half-sent requests past their deadline, answered 408
        {
            std::lock_guard lock(ioMu);
            std::vector<ConnPtr> due;
            for (auto& [fd, c] : conns) {
                std::lock_guard cl(c->mu);
                if (!c->armed || c->closed) continue;
                bool go = false;
                switch (c->phase) {
                    case Conn::Phase::Reading:
                        go = stop || (c->requestStart > 0 ? now - c->requestStart >= requestMs : now - c->idleSince >= idleMs);
                        break;
                    case Conn::Phase::Lingering: go = stop || now >= c->deadline; break;
                    case Conn::Phase::Writing: go = now >= c->deadline; break;
                }
                if (go) due.push_back(c);
            }
            for (auto& c : due) {
                if (!claim(*c)) continue;
                if (!stop && c->phase == Conn::Phase::Reading && c->requestStart > 0)
                    late.push_back(c);
                else
                    closeLocked(c);
            }
        }
        for (auto& c : late)
            refuse(c, 408, fmt::format("the request did not arrive within {} s", settings.requestTimeoutSeconds), now);
    }

    void maybeSweep(int64_t now) {
        int64_t last = lastSweep.load();
        if (now - last < 100 || !lastSweep.compare_exchange_strong(last, now)) return;
        std::unique_lock lock(sweepMu, std::try_to_lock);
        if (lock.owns_lock()) sweep(now);
    }

    void onEvent(const epoll_event& e, int64_t now) {
        const int fd = e.data.fd;
        if (fd == wakeFd) {
            // Stopping. While requests in flight are still being answered, the wake stays
            // readable for every thread: look again a moment later rather than spin.
            if (connCount.load() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return;
        }
        if (fd == listenId && listening.load()) {
            acceptAll(now);
            std::lock_guard lock(ioMu);
            if (listening.load()) {
                epoll_event ev{};
                ev.events = EPOLLIN | EPOLLONESHOT;
                ev.data.fd = listenFd;
                epoll_ctl(epollFd, EPOLL_CTL_MOD, listenFd, &ev);
            }
            return;
        }
        ConnPtr c;
        {
            std::lock_guard lock(ioMu);
            auto it = conns.find(fd);
            if (it == conns.end()) return;
            c = it->second;
        }
        if (!claim(*c)) return;  // stale: closed, or taken by a sweep
        if (c->phase == Conn::Phase::Writing) {
            if (e.events & (EPOLLERR | EPOLLHUP)) return closeConn(c);
            return continueWrite(c, now);
        }
        onReadable(c, now);
    }

    // ---- request threads -----------------------------------------------------------------

    void blockingBegin() {
        {
            std::lock_guard lock(runMu);
            --running;
        }
        runCv.notify_one();
    }
    void blockingEnd() {
        std::lock_guard lock(runMu);
        ++running;  // finishes its request even if that makes one too many; it steps aside after
    }

    void threadLoop() {
        setThreadBlockingHooks(&hooks);
        for (;;) {
            {
                std::unique_lock lock(runMu);
                runCv.wait(lock, [this] { return running < pollers || stopping.load(); });
                ++running;
            }
            for (;;) {
                epoll_event e{};
                int n = epoll_wait(epollFd, &e, 1, 100);
                const int64_t now = steadyMs();
                if (n == 1) {
                    try {
                        onEvent(e, now);
                    } catch (const std::exception& ex) {
                        service->logger().error("internal_error", {{"detail", ex.what()}});
                    }
                }
                maybeSweep(now);
                std::lock_guard lock(runMu);
                if (stopping.load() && connCount.load() == 0) {
                    --running;
                    runCv.notify_all();
                    return;
                }
                if (running > pollers && !stopping.load()) {
                    --running;  // one too many since a wait ended: step aside
                    break;
                }
            }
        }
    }
};

EmbeddedServer::EmbeddedServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<EmbeddedServer> EmbeddedServer::start(const Settings& settings) {
    auto impl = std::make_unique<Impl>();
    impl->settings = settings;
    impl->limits.maxBodyBytes = settings.maxBodyBytes;
    impl->service = std::make_unique<Service>(settings);
    impl->host = settings.host;
    raiseDescriptorLimit(settings.maxConnections);

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string portText = std::to_string(settings.port);
    if (int rc = getaddrinfo(settings.host.c_str(), portText.c_str(), &hints, &found); rc != 0 || !found)
        throw std::runtime_error(fmt::format("cannot listen on {}:{}: {}", settings.host, settings.port, gai_strerror(rc)));
    int fd = -1;
    std::string why = "no address";
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        // SO_REUSEADDR only, never SO_REUSEPORT: a second server must fail on a port already serving.
        int yes = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) != 0 || ::listen(fd, 1024) != 0) {
            why = std::strerror(errno);
            ::close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(found);
    if (fd < 0) throw std::runtime_error(fmt::format("cannot listen on {}:{}: {}", settings.host, settings.port, why));
    impl->listenFd = fd;
    impl->listenId = fd;
    sockaddr_storage bound{};
    socklen_t len = sizeof bound;
    getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len);
    impl->port = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(bound).sin6_port
                                                   : reinterpret_cast<sockaddr_in&>(bound).sin_port);

    impl->epollFd = epoll_create1(EPOLL_CLOEXEC);
    if (impl->epollFd < 0) throw std::runtime_error("cannot set up the connection poll");
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLONESHOT;
    ev.data.fd = impl->listenFd;
    epoll_ctl(impl->epollFd, EPOLL_CTL_ADD, impl->listenFd, &ev);
    impl->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (impl->wakeFd < 0) throw std::runtime_error("cannot set up the stop signal");
    epoll_event wake{};
    wake.events = EPOLLIN;
    wake.data.fd = impl->wakeFd;
    epoll_ctl(impl->epollFd, EPOLL_CTL_ADD, impl->wakeFd, &wake);

    const int threads = std::max(1, settings.threads);
    impl->pollers = std::min(threads, std::max(4, static_cast<int>(std::thread::hardware_concurrency())));
    impl->hooks = BlockingHooks{[](void* o) { static_cast<Impl*>(o)->blockingBegin(); },
                                [](void* o) { static_cast<Impl*>(o)->blockingEnd(); }, impl.get()};
    Impl* raw = impl.get();
    for (int i = 0; i < threads; ++i) impl->threads.emplace_back([raw] { raw->threadLoop(); });
    impl->service->logger().info("listening", {{"host", impl->host}, {"port", impl->port}, {"threads", threads}});
    return std::unique_ptr<EmbeddedServer>(new EmbeddedServer(std::move(impl)));
}

EmbeddedServer::~EmbeddedServer() { stop(); }

int EmbeddedServer::port() const { return impl_->port; }

std::string EmbeddedServer::baseUrl() const { return fmt::format("http://{}:{}", urlHost(impl_->host), impl_->port); }

void EmbeddedServer::stop() {
    std::lock_guard lock(impl_->stopMu);
    if (impl_->stopped) return;
    impl_->stopped = true;
    // The port closes, idle connections go, requests in flight finish and are answered.
    impl_->stopping.store(true);
    {
        std::lock_guard io(impl_->ioMu);
        impl_->listening.store(false);
        epoll_ctl(impl_->epollFd, EPOLL_CTL_DEL, impl_->listenFd, nullptr);
        ::close(impl_->listenFd);
        impl_->listenFd = -1;
    }
    {
        std::lock_guard sw(impl_->sweepMu);
        impl_->sweep(steadyMs());
    }
    // Each thread ends once no connection is left: requests in flight are answered first.
    {
        std::lock_guard run(impl_->runMu);
    }
    impl_->runCv.notify_all();
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t wrote = ::write(impl_->wakeFd, &one, sizeof one);
    for (auto& t : impl_->threads) t.join();
    impl_->threads.clear();
    impl_->service->logger().info("stopped", {{"port", impl_->port}});
    impl_->service.reset();  // closes the store
}

}  // namespace hv::server
