// The HTTP front of the server. One thread waits on every connection at once (epoll) and reads
// what arrives without ever blocking; only a whole request, read within its time and its limits,
// goes to the pool of request threads, which run the Service and write the answer. A client that
// sends slowly, or not at all, therefore costs a socket and a little memory, never a thread.
//
// Connections are in the poll set one-shot: an event disarms the connection until whoever owns it
// next arms it again, so a connection a request thread owns gets no events at all.
//
// Every connection is in one of these phases:
//   Reading    the I/O thread gathers the next request (idle between requests, or part-way);
//   Busy       a request thread owns it while it handles the request and writes the answer;
//              when the answer went out whole and nothing of a next request is buffered, the
//              request thread itself makes it Reading again and re-arms it in the poll set (no
//              round trip through the I/O thread);
//   Writing    an answer the client did not take at once is finished by the I/O thread;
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

#include "hv/server/server.h"
#include "http_wire.h"
#include "payment.h"
#include "service.h"

namespace hv::server {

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
    enum class Phase { Reading, Busy, Writing, Lingering };
    int fd;
    std::string remote;
    wire::RequestReader reader;
    // Read by the I/O thread's sweeps while a request thread may hand the connection back.
    std::atomic<Phase> phase{Phase::Reading};
    // Set while a request thread hands the connection back (Reading, not yet armed): the I/O
    // thread leaves it alone as if it were still busy.
    std::atomic<bool> handingBack{false};
    int64_t idleSince = 0;     // Reading with nothing of a request yet: since when
    int64_t requestStart = 0;  // Reading part-way: when the first byte of this request came
    int64_t deadline = 0;      // Writing and Lingering: when to give up
    bool registered = true;  // in the poll set (armed or not)
    bool sentContinue = false;
    bool peerClosed = false;
    bool closeAfterWrite = false;
    bool lingerAfterWrite = false;  // a refusal: the client may still be sending what was refused
    size_t lingerBytes = 0;
    std::string out;  // Writing: the answer, from outPos on
    size_t outPos = 0;
};

struct Job {
    std::shared_ptr<Conn> conn;
    Request request;
};

enum class PostKind { Resume, Step, Write, Close };
struct Post {
    std::shared_ptr<Conn> conn;
    PostKind kind;
};

}  // namespace

struct EmbeddedServer::Impl {
    std::unique_ptr<Service> service;
    Settings settings;
    wire::Limits limits;
    std::string host;
    int port = 0;
    int listenFd = -1, epollFd = -1, wakeFd = -1;
    std::thread ioThread;
    std::vector<std::thread> workers;

    std::mutex jobMu;
    std::condition_variable jobCv;
    std::deque<Job> jobs;
    bool workersStop = false;

    std::mutex postMu;
    std::vector<Post> posts;

    std::atomic<bool> stopping{false};
    std::mutex stopMu;
    bool stopped = false;

    // I/O thread only.
    std::unordered_map<int, std::shared_ptr<Conn>> conns;
    std::unordered_map<std::string, int> perAddress;

    ~Impl() {
        for (int fd : {listenFd, epollFd, wakeFd})
            if (fd >= 0) ::close(fd);
    }

    void wake() {
        uint64_t one = 1;
        if (::write(wakeFd, &one, sizeof one) < 0) {
            // The counter is full only when the I/O thread is far behind; it wakes anyway.
        }
    }

    void post(std::shared_ptr<Conn> c, PostKind kind) {
        {
            std::lock_guard lock(postMu);
            posts.push_back({std::move(c), kind});
        }
        wake();
    }

    // ---- I/O thread ------------------------------------------------------------------------

    // Arms the connection for one event (one-shot: also a hang-up is reported only when armed,
    // so a connection a request thread owns never wakes the loop).
    void watch(Conn& c, uint32_t events) {
        epoll_event ev{};
        ev.events = events | EPOLLONESHOT;
        ev.data.fd = c.fd;
        epoll_ctl(epollFd, c.registered ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, c.fd, &ev);
        c.registered = true;
    }

    // Neither busy nor being handed back by a request thread: the I/O thread may act on it.
    static bool idleHere(const Conn& c) {
        const auto ph = c.phase.load();
        return (ph == Conn::Phase::Reading || ph == Conn::Phase::Lingering) && !c.handingBack.load();
    }

    void closeConn(const std::shared_ptr<Conn>& c) {
        if (c->fd < 0) return;
        if (c->registered) epoll_ctl(epollFd, EPOLL_CTL_DEL, c->fd, nullptr);
        ::close(c->fd);
        conns.erase(c->fd);
        c->fd = -1;
        if (auto it = perAddress.find(c->remote); it != perAddress.end() && --it->second <= 0) perAddress.erase(it);
    }

    // Starts writing an answer from the I/O thread (refusals; answers the client did not take at once).
    void startWrite(const std::shared_ptr<Conn>& c, std::string bytes, bool closeAfter, int64_t now) {
        c->phase = Conn::Phase::Writing;
        c->out = std::move(bytes);
        c->outPos = 0;
        c->closeAfterWrite = closeAfter;
        c->lingerAfterWrite = closeAfter;
        c->deadline = now + 10'000;
        continueWrite(c, now);
    }

    void continueWrite(const std::shared_ptr<Conn>& c, int64_t now) {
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

    void refuse(const std::shared_ptr<Conn>& c, int status, const std::string& message, int64_t now) {
        Response r = jsonResponse(status, {{"status", status}, {"error", errorCode(status)}, {"message", message}});
        const auto& req = c->reader.request();
        service->logger().warn("request_refused", {{"method", req.method.size() > 16 ? req.method.substr(0, 16) : req.method},
                                                   {"status", status},
                                                   {"reason", message},
                                                   {"remote", c->remote}});
        std::multimap<std::string, std::string> headers = {{"Cache-Control", "no-store"}};
        startWrite(c, wire::writeResponse(status, r.contentType, r.body, headers, false), true, now);
    }

    void dispatch(const std::shared_ptr<Conn>& c) {
        c->phase = Conn::Phase::Busy;  // disarmed already: the event that brought the request was one-shot
        wire::ParsedRequest& in = c->reader.request();
        Job job{c, {}};
        job.request.method = std::move(in.method);
        job.request.path = std::move(in.path);
        job.request.query = parseQuery(in.query);
        job.request.headers = std::move(in.headers);
        job.request.body = std::move(in.body);
        job.request.remoteAddr = c->remote;
        {
            std::lock_guard lock(jobMu);
            jobs.push_back(std::move(job));
        }
        jobCv.notify_one();
    }

    // Looks at what the reader holds and moves the connection on.
    // Looks at what the reader holds and moves the connection on; arms it again when more of
    // the request is to come.
    void step(const std::shared_ptr<Conn>& c, int64_t now) {
        auto status = c->reader.advance();
        if (status == wire::RequestReader::Status::Failed)
            return refuse(c, c->reader.errorStatus(), c->reader.errorMessage(), now);
        if (status == wire::RequestReader::Status::Done) return dispatch(c);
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

    // Back to Reading after an answer. `advanced`: the reader has been moved past the last
    // request already (by the request thread that answered it).
    void resume(const std::shared_ptr<Conn>& c, int64_t now, bool advanced = false) {
        if (c->fd < 0) return;
        if (stopping.load()) return closeConn(c);
        if (!advanced) c->reader.next();
        c->sentContinue = false;
        c->requestStart = 0;
        c->idleSince = now;
        c->phase = Conn::Phase::Reading;
        if (c->reader.buffered() > 0) return step(c, now);  // a request sent right behind the last one
        watch(*c, EPOLLIN);
    }

    void onReadable(const std::shared_ptr<Conn>& c, int64_t now) {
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
        if (c->phase != Conn::Phase::Reading) return;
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

    // The connection to give up for a newcomer: a refused one finishing, then the one whose request
    // has been arriving longest, then the longest idle one. Busy and writing ones are never taken.
    std::shared_ptr<Conn> victim(const std::string* remote) {
        std::shared_ptr<Conn> best;
        auto rank = [](const Conn& c) -> std::pair<int, int64_t> {
            if (c.phase == Conn::Phase::Lingering) return {0, c.deadline};
            if (c.requestStart > 0) return {1, c.requestStart};
            return {2, c.idleSince};
        };
        for (auto& [fd, c] : conns) {
            if (!idleHere(*c)) continue;
            if (remote && c->remote != *remote) continue;
            if (!best || rank(*c) < rank(*best)) best = c;
        }
        return best;
    }

    void acceptAll(int64_t now) {
        for (;;) {
            sockaddr_storage addr{};
            socklen_t len = sizeof addr;
            int fd = ::accept4(listenFd, reinterpret_cast<sockaddr*>(&addr), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EINTR || errno == ECONNABORTED) continue;
                if ((errno == EMFILE || errno == ENFILE) && !conns.empty()) {
                    // Out of descriptors: make room the same way as at the cap, once per turn.
                    if (auto v = victim(nullptr)) {
                        closeConn(v);
                        continue;
                    }
                }
                return;
            }
            std::string remote = peerAddress(addr);
            int& count = perAddress[remote];
            if (count >= settings.maxConnectionsPerAddress) {
                if (auto v = victim(&remote)) {
                    service->logger().warn("connection_dropped", {{"remote", remote}, {"reason", "address at its cap"}});
                    closeConn(v);
                }
            }
            if (static_cast<int>(conns.size()) >= settings.maxConnections) {
                if (auto v = victim(nullptr)) {
                    service->logger().warn("connection_dropped", {{"remote", v->remote}, {"reason", "server at its cap"}});
                    closeConn(v);
                }
            }
            int& still = perAddress[remote];  // closeConn may have erased the entry
            if (still >= settings.maxConnectionsPerAddress || static_cast<int>(conns.size()) >= settings.maxConnections) {
                // Every connection is in use by a request: this one is told so and let go.
                static const std::string kBusy = [] {
                    std::string body = R"({"status":503,"error":"Busy","message":"too many connections; try again"})";
                    return wire::writeResponse(503, "application/json", body, {{"Retry-After", "1"}}, false);
                }();
                size_t pos = 0;
                sendSome(fd, kBusy, pos);
                ::close(fd);
                if (still == 0) perAddress.erase(remote);
                continue;
            }
            int one = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            auto c = std::make_shared<Conn>(fd, remote, limits);
            c->idleSince = now;
            epoll_event ev{};
            ev.events = EPOLLIN | EPOLLONESHOT;
            ev.data.fd = fd;
            if (epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &ev) != 0) {
                ::close(fd);
                if (still == 0) perAddress.erase(remote);
                continue;
            }
            ++still;
            conns.emplace(fd, std::move(c));
        }
    }

    void sweep(int64_t now) {
        const int64_t idleMs = static_cast<int64_t>(settings.keepAliveSeconds) * 1000;
        const int64_t requestMs = static_cast<int64_t>(settings.requestTimeoutSeconds) * 1000;
        std::vector<std::shared_ptr<Conn>> due;
        for (auto& [fd, c] : conns) {
            if (c->handingBack.load()) continue;
            switch (c->phase.load()) {
                case Conn::Phase::Reading:
                    if (c->requestStart > 0 ? now - c->requestStart >= requestMs : now - c->idleSince >= idleMs)
                        due.push_back(c);
                    break;
                case Conn::Phase::Writing:
                case Conn::Phase::Lingering:
                    if (now >= c->deadline) due.push_back(c);
                    break;
                case Conn::Phase::Busy: break;
            }
        }
        for (auto& c : due) {
            if (c->phase == Conn::Phase::Reading && c->requestStart > 0)
                refuse(c, 408, fmt::format("the request did not arrive within {} s", settings.requestTimeoutSeconds), now);
            else
                closeConn(c);
        }
    }

    void runPosts(int64_t now) {
        std::vector<Post> ready;
        {
            std::lock_guard lock(postMu);
            ready.swap(posts);
        }
        for (auto& p : ready) {
            if (p.conn->fd < 0) continue;
            switch (p.kind) {
                case PostKind::Resume: resume(p.conn, now); break;
                case PostKind::Step: resume(p.conn, now, true); break;
                case PostKind::Write:
                    p.conn->phase = Conn::Phase::Writing;
                    p.conn->deadline = now + 10'000;
                    continueWrite(p.conn, now);
                    break;
                case PostKind::Close: closeConn(p.conn); break;
            }
        }
    }

    void ioLoop() {
        epoll_event events[256];
        int64_t lastSweep = steadyMs();
        bool listening = true;
        for (;;) {
            int n = epoll_wait(epollFd, events, 256, 100);
            const int64_t now = steadyMs();
            for (int i = 0; i < n; ++i) {
                int fd = events[i].data.fd;
                if (fd == listenFd) {
                    if (listening) acceptAll(now);
                    continue;
                }
                if (fd == wakeFd) {
                    uint64_t count;
                    while (::read(wakeFd, &count, sizeof count) > 0) {
                    }
                    continue;
                }
                auto it = conns.find(fd);
                if (it == conns.end()) continue;
                std::shared_ptr<Conn> c = it->second;
                if (c->phase == Conn::Phase::Writing) {
                    if (events[i].events & (EPOLLERR | EPOLLHUP)) closeConn(c);
                    else continueWrite(c, now);
                } else {
                    onReadable(c, now);
                }
            }
            runPosts(now);
            if (now - lastSweep >= 100) {
                sweep(now);
                lastSweep = now;
            }
            if (stopping.load()) {
                if (listening) {
                    listening = false;
                    epoll_ctl(epollFd, EPOLL_CTL_DEL, listenFd, nullptr);
                    ::close(listenFd);
                    listenFd = -1;
                }
                // Requests being handled finish and are answered; everything else is let go now.
                std::vector<std::shared_ptr<Conn>> idle;
                for (auto& [fd, c] : conns)
                    if (idleHere(*c)) idle.push_back(c);
                for (auto& c : idle) closeConn(c);
                if (conns.empty()) return;
            }
        }
    }

    // ---- request threads -------------------------------------------------------------------

    void workerLoop() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(jobMu);
                jobCv.wait(lock, [this] { return workersStop || !jobs.empty(); });
                if (jobs.empty()) return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            handle(job);
        }
    }

    // The answer went out whole and nothing more is buffered: the connection waits for its next
    // request, armed from here. While handingBack is set the I/O thread treats it as busy, so it
    // is never closed (and its descriptor never reused) between the phase change and the arming.
    void handBack(Conn& c) {
        c.handingBack.store(true);
        c.sentContinue = false;
        c.requestStart = 0;
        c.idleSince = steadyMs();
        c.phase.store(Conn::Phase::Reading);
        epoll_event ev{};
        ev.events = EPOLLIN | EPOLLONESHOT;
        ev.data.fd = c.fd;
        epoll_ctl(epollFd, EPOLL_CTL_MOD, c.fd, &ev);
        c.handingBack.store(false);
        // A stop that began meanwhile closes idle connections from the I/O thread; wake it so
        // that it sees this one too.
        if (stopping.load()) wake();
    }

    void handle(Job& job) {
        Conn& c = *job.conn;
        const Request& in = job.request;
        auto started = std::chrono::steady_clock::now();
        Response r;
        try {
            r = service->handle(in);
        } catch (const std::exception& e) {
            service->logger().error("internal_error", {{"detail", e.what()}});
            r = jsonResponse(500, {{"status", 500}, {"error", "InternalError"}, {"message", "internal error"}});
        }
        auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
        // The query string is left out: it can carry a ticket ("auth") or an authorisation code.
        const LogLevel level = r.status >= 500 ? LogLevel::Error : LogLevel::Info;
        if (service->logger().enabled(level))
            service->logger().log(level, "request",
                                  {{"method", in.method},
                                   {"path", in.path.size() > 200 ? in.path.substr(0, 200) : in.path},
                                   {"status", r.status},
                                   {"ms", static_cast<double>(us.count()) / 1000.0},
                                   {"remote", in.remoteAddr}});
        const bool keep = c.reader.request().keepAlive && !c.peerClosed && !stopping.load();
        std::multimap<std::string, std::string> headers(r.headers.begin(), r.headers.end());
        headers.emplace("Cache-Control", "no-store");
        std::string bytes = wire::writeResponse(r.status, r.contentType, r.body, headers, keep);
        size_t pos = 0;
        if (!sendSome(c.fd, bytes, pos)) return post(job.conn, PostKind::Close);
        if (pos == bytes.size()) {
            if (!keep) return post(job.conn, PostKind::Close);
            c.reader.next();
            // Something of the next request came with this one: the I/O thread reads on.
            if (c.reader.buffered() > 0) return post(job.conn, PostKind::Step);
            handBack(c);
            return;
        }
        // The client is slow to take the answer: the I/O thread finishes it.
        c.out = std::move(bytes);
        c.outPos = pos;
        c.closeAfterWrite = !keep;
        post(job.conn, PostKind::Write);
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
    sockaddr_storage bound{};
    socklen_t len = sizeof bound;
    getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len);
    impl->port = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(bound).sin6_port
                                                   : reinterpret_cast<sockaddr_in&>(bound).sin_port);

    impl->epollFd = epoll_create1(EPOLL_CLOEXEC);
    impl->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (impl->epollFd < 0 || impl->wakeFd < 0) throw std::runtime_error("cannot set up the connection poll");
    for (int watched : {impl->listenFd, impl->wakeFd}) {
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.fd = watched;
        epoll_ctl(impl->epollFd, EPOLL_CTL_ADD, watched, &ev);
    }

    const int threads = std::max(1, settings.threads);
    Impl* raw = impl.get();
    for (int i = 0; i < threads; ++i) impl->workers.emplace_back([raw] { raw->workerLoop(); });
    impl->ioThread = std::thread([raw] { raw->ioLoop(); });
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
    impl_->wake();
    if (impl_->ioThread.joinable()) impl_->ioThread.join();
    {
        std::lock_guard jl(impl_->jobMu);
        impl_->workersStop = true;
    }
    impl_->jobCv.notify_all();
    for (auto& t : impl_->workers) t.join();
    impl_->workers.clear();
    impl_->service->logger().info("stopped", {{"port", impl_->port}});
    impl_->service.reset();  // closes the store
}

}  // namespace hv::server
