// The HTTP transport under hostile clients, over raw sockets: bodies over the limit however they
// are framed, malformed framing, slow and silent clients, clients that never read an answer.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "server_fixture.h"

namespace hv::server::test {
namespace {

// A raw connection to the server.
class Raw {
public:
    explicit Raw(int port) {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~Raw() {
        if (fd_ >= 0) close(fd_);
    }
    Raw(const Raw&) = delete;
    Raw& operator=(const Raw&) = delete;
    Raw(Raw&& o) noexcept : fd_(o.fd_), connected_(o.connected_) { o.fd_ = -1; }

    bool connected() const { return connected_; }
    void hangUp() { ::shutdown(fd_, SHUT_RDWR); }
    // False once the server has closed or reset the connection.
    bool send(std::string_view data) {
        while (!data.empty()) {
            ssize_t n = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
            if (n <= 0) return false;
            data.remove_prefix(static_cast<size_t>(n));
        }
        return true;
    }
    // Is an answer (or the end of the connection) waiting, without blocking?
    bool readable(int waitMs = 0) {
        pollfd p{fd_, POLLIN, 0};
        return ::poll(&p, 1, waitMs) > 0;
    }
    // Everything the server sends within the time (until it closes, or a whole answer came).
    std::string receive(int waitMs, bool untilClose = false) {
        std::string out;
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        while (std::chrono::steady_clock::now() < end) {
            int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
            if (!readable(std::max(left, 1))) continue;
            char buf[8192];
            ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) break;
            out.append(buf, static_cast<size_t>(n));
            if (!untilClose && whole(out)) break;
        }
        return out;
    }
    // Did the server close (or reset) the connection?
    bool closedByServer(int waitMs) {
        if (!readable(waitMs)) return false;
        char buf[256];
        ssize_t n = ::recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
        return n <= 0;
    }

    static int status(const std::string& answer) {
        if (answer.rfind("HTTP/1.1 ", 0) != 0 || answer.size() < 12) return 0;
        return std::stoi(answer.substr(9, 3));
    }

private:
    static bool whole(const std::string& s) {
        size_t head = s.find("\r\n\r\n");
        if (head == std::string::npos) return false;
        size_t cl = s.find("Content-Length: ");
        if (cl == std::string::npos || cl > head) return true;
        size_t len = std::stoul(s.substr(cl + 16));
        return s.size() >= head + 4 + len;
    }
    int fd_ = -1;
    bool connected_ = false;
};

class Transport : public ServerTest {
protected:
    void adjust(Settings& s) override {
        s.maxBodyBytes = 64 * 1024;
        s.logLevel = LogLevel::Warn;
    }
    Raw raw() { return Raw(server_->port()); }
    std::string bearer(Client& c) { return "Authorization: Bearer " + c.ticket() + "\r\n"; }
    // A request that must be answered at once while every other client misbehaves.
    bool healthAnswered() {
        Raw probe = raw();
        if (!probe.connected()) return false;
        probe.send("GET /health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        return Raw::status(probe.receive(1000)) == 200;
    }
};

// A chunked body is held to the same limit as a declared one, and is refused while it is still
// coming: the server neither stores it nor waits for its end.
TEST_P(Transport, AChunkedBodyOverTheLimitIsRefusedAsItArrives) {
    Client c = player("device-chunks");
    linkPaymentAccount(c, "chunky");
    Raw r = raw();
    ASSERT_TRUE(r.send("PUT /rtdb/chunky.json HTTP/1.1\r\nHost: x\r\n" + bearer(c) +
                       "Transfer-Encoding: chunked\r\n\r\n"));
    const std::string chunk = std::string("4000\r\n") + std::string(0x4000, ' ') + "\r\n";
    ASSERT_TRUE(r.send("1\r\n\"\r\n"));
    size_t sent = 0;
    // Up to 64 MiB are offered; the answer must come long before.
    while (sent < (64u << 20) && !r.readable()) {
        if (!r.send(chunk)) break;
        sent += 0x4000;
    }
    std::string answer = r.receive(5000);
    EXPECT_EQ(Raw::status(answer), 413) << answer.substr(0, 200);
    EXPECT_NE(answer.find("PayloadTooLarge"), std::string::npos);
    EXPECT_LT(sent, 4u << 20) << "the server read far past its limit before refusing";
    EXPECT_EQ(countRows("SELECT COUNT(*) FROM documents"), 0);

    // Within the limit, chunks (with an extension and a trailer) make one body.
    Raw ok = raw();
    ok.send("PUT /rtdb/chunky.json HTTP/1.1\r\nHost: x\r\n" + bearer(c) +
            "Transfer-Encoding: chunked\r\n\r\n"
            "b;note=1\r\n{\"GamerTag\"\r\n"
            "A\r\n:\"chunky\"}\r\n"
            "0\r\nX-Trailer: t\r\n\r\n");
    std::string stored = ok.receive(3000);
    EXPECT_EQ(Raw::status(stored), 200) << stored;
    EXPECT_EQ(c.get("/rtdb/chunky.json").body, json({{"GamerTag", "chunky"}}));
}

TEST_P(Transport, ADeclaredLengthOverTheLimitIsRefusedAtOnce) {
    Client c = player("device-declared");
    Raw r = raw();
    ASSERT_TRUE(r.send("POST /v1/account HTTP/1.1\r\nHost: x\r\n" + bearer(c) + "Content-Length: 67108864\r\n\r\n"));
    // No byte of the body is sent: the refusal cannot be waiting for it (nor for a read timeout).
    std::string answer = r.receive(3000);
    EXPECT_EQ(Raw::status(answer), 413) << answer;
    EXPECT_NE(answer.find("Connection: close"), std::string::npos);
}

// Framing that could be read two ways, or not at all, is refused before anything is handled.
TEST_P(Transport, AmbiguousOrMalformedFramingIsRefused) {
    struct Case {
        const char* name;
        std::string request;
        int status;
    };
    const std::string h = "POST /v1/login HTTP/1.1\r\nHost: x\r\n";
    const std::string body = R"({"customId":"framing","createAccount":true})";
    const std::string len = std::to_string(body.size());
    const Case cases[] = {
        {"two Content-Length headers", h + "Content-Length: " + len + "\r\nContent-Length: " + len + "\r\n\r\n" + body, 400},
        {"a Content-Length list", h + "Content-Length: " + len + ", " + len + "\r\n\r\n" + body, 400},
        {"Content-Length beside chunked", h + "Content-Length: " + len + "\r\nTransfer-Encoding: chunked\r\n\r\n" + body, 400},
        {"a negative Content-Length", h + "Content-Length: -1\r\n\r\n", 400},
        {"a Content-Length beyond any number", h + "Content-Length: 99999999999999999999999\r\n\r\n", 413},
        {"an unknown transfer coding", h + "Transfer-Encoding: gzip, chunked\r\n\r\n", 501},
        {"a chunk size that is not hexadecimal", h + "Transfer-Encoding: chunked\r\n\r\nzz\r\n", 400},
        {"a chunk size over the limit", h + "Transfer-Encoding: chunked\r\n\r\nfffffffffff\r\n", 413},
        {"a chunk without its line end", h + "Transfer-Encoding: chunked\r\n\r\n2\r\n{}XX", 400},
        {"a header line without a colon", "GET /health HTTP/1.1\r\nHost x\r\n\r\n", 400},
        {"a space before the colon", "GET /health HTTP/1.1\r\nHost : x\r\n\r\n", 400},
        {"a folded header line", "GET /health HTTP/1.1\r\nHost: x\r\n continued\r\n\r\n", 400},
        {"a bare carriage return", "GET /health HTTP/1.1\r\nHost: x\ry\r\n\r\n", 400},
        {"a request line of one word", "NONSENSE\r\n\r\n", 400},
        {"another protocol version", "GET /health HTTP/2.0\r\n\r\n", 505},
        {"an unmet expectation", h + "Expect: magic\r\nContent-Length: 2\r\n\r\n{}", 417},
        {"a request target over 8 KiB", "GET /" + std::string(9000, 'a') + " HTTP/1.1\r\n\r\n", 414},
        {"a head over 16 KiB", "GET /health HTTP/1.1\r\nX-Big: " + std::string(17000, 'b') + "\r\n\r\n", 431},
        {"too many header lines", [] {
             std::string s = "GET /health HTTP/1.1\r\n";
             for (int i = 0; i < 120; ++i) s += "X-" + std::to_string(i) + ": 1\r\n";
             return s + "\r\n";
         }(), 431},
    };
    for (const Case& k : cases) {
        Raw r = raw();
        r.send(k.request);
        std::string answer = r.receive(3000);
        EXPECT_EQ(Raw::status(answer), k.status) << k.name << ": " << answer.substr(0, 300);
        EXPECT_NE(answer.find("\"status\":" + std::to_string(k.status)), std::string::npos) << k.name;
    }
    EXPECT_EQ(countRows("SELECT COUNT(*) FROM players WHERE custom_id = 'framing'"), 0)
        << "a refused request changed nothing";
}

TEST_P(Transport, ContinueThenAnswerAndPipelinedRequestsInOrder) {
    Raw r = raw();
    const std::string body = R"({"customId":"continue-1","createAccount":true})";
    r.send("POST /v1/login HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n");
    std::string interim = r.receive(3000);
    EXPECT_EQ(interim.rfind("HTTP/1.1 100 Continue\r\n\r\n", 0), 0u) << interim;
    r.send(body);
    std::string answer = interim.size() > 25 ? interim.substr(25) : r.receive(3000);
    EXPECT_EQ(Raw::status(answer), 200) << answer;

    // Three requests in one write: three answers, in the order asked.
    Raw p = raw();
    p.send("GET /health HTTP/1.1\r\nHost: x\r\n\r\nGET /nowhere HTTP/1.1\r\nHost: x\r\n\r\n"
           "GET /api/ip HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    std::string all = p.receive(3000, true);
    size_t a = all.find("HTTP/1.1 200"), b = all.find("HTTP/1.1 404"), c = all.find("HTTP/1.1 200", a + 1);
    ASSERT_NE(a, std::string::npos) << all;
    ASSERT_NE(b, std::string::npos) << all;
    ASSERT_NE(c, std::string::npos) << all;
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_NE(all.find("unixtime"), std::string::npos);
}

// Hundreds of connections from one address that send their heads a line at a time take no
// request thread: health probes beside them are answered, and each slow one meets the deadline
// for a whole request however steadily it keeps sending.
TEST_P(Transport, SlowClientsLeaveOthersServedAndMeetTheRequestDeadline) {
    restart([](Settings& s) {
        s.threads = 4;
        s.requestTimeoutSeconds = 2;
        s.maxConnectionsPerAddress = 1000;
    });
    std::vector<Raw> slow;
    for (int i = 0; i < 300; ++i) {
        slow.emplace_back(server_->port());
        ASSERT_TRUE(slow.back().connected());
        slow.back().send("GET /health HTTP/1.1\r\n");
    }
    int answered = 0;
    for (int k = 0; k < 10; ++k) {
        for (auto& s : slow) s.send("X-Slow: " + std::to_string(k) + "\r\n");
        answered += healthAnswered() ? 1 : 0;
    }
    EXPECT_EQ(answered, 10) << "health probes went unanswered beside slow clients";

    // Still sending a line at a time, every slow client is answered 408 once its time is up.
    std::atomic<bool> done{false};
    std::thread drip([&] {
        for (int k = 0; k < 40 && !done; ++k) {
            for (auto& s : slow) s.send("X-More: 1\r\n");
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    int timedOut = 0;
    for (auto& s : slow) timedOut += Raw::status(s.receive(5000)) == 408 ? 1 : 0;
    done = true;
    drip.join();
    EXPECT_EQ(timedOut, 300);
}

// Past the cap of one address a newcomer is let in and the stalest half-sent connection of that
// address makes room; other clients are not touched.
TEST_P(Transport, TheConnectionCapOfAnAddressDropsItsStalestHalfRequests) {
    restart([](Settings& s) {
        s.maxConnectionsPerAddress = 20;
        s.keepAliveSeconds = 30;
    });
    std::vector<Raw> slow;
    for (int i = 0; i < 30; ++i) {
        slow.emplace_back(server_->port());
        slow.back().send("GET /health HTTP/1.1\r\n");
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(healthAnswered());
    // 30 came to a cap of 20 and a probe after them: the 11 oldest made room, in their order.
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(slow[static_cast<size_t>(i)].closedByServer(i < 11 ? 500 : 0), i < 11) << "connection " << i;
}

// A client that sends requests and never reads the answers holds no request thread.
TEST_P(Transport, AClientThatNeverReadsHoldsNoRequestThread) {
    restart([](Settings& s) { s.threads = 1; });
    Raw hog = raw();
    std::string many;
    for (int i = 0; i < 200; ++i) many += "GET /api/ip HTTP/1.1\r\nHost: x\r\nX-Pad: " + std::string(3000, 'p') + "\r\n\r\n";
    std::thread sender([&] {
        for (int i = 0; i < 20; ++i)
            if (!hog.send(many)) break;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (int k = 0; k < 5; ++k) EXPECT_TRUE(healthAnswered()) << "probe " << k;
    hog.hangUp();
    sender.join();
}

INSTANTIATE_TEST_SUITE_P(Backends, Transport, ::testing::Values(Backend::Sqlite), backendName);

}  // namespace
}  // namespace hv::server::test
