// The HTTP adapter: cpp-httplib hands every request to the Service, which does all routing, and
// this file only converts between the two, bounds the transport and logs one line per request.
#include <httplib.h>
#include <sys/socket.h>

#include <fmt/format.h>

#include <cctype>
#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "hv/server/server.h"
#include "service.h"

namespace hv::server {

struct EmbeddedServer::Impl {
    std::unique_ptr<Service> service;
    httplib::Server http;
    std::thread thread;
    std::string host;
    int port = 0;
    std::mutex stopMu;
    bool stopped = false;
};

namespace {

const char* errorCode(int status) {
    switch (status) {
        case 400: return "BadRequest";
        case 404: return "NotFound";
        case 405: return "MethodNotAllowed";
        case 408: return "RequestTimeout";
        case 413: return "PayloadTooLarge";
        case 414: return "UriTooLong";
        case 416: return "RangeNotSatisfiable";
        default: return status >= 500 ? "InternalError" : "BadRequest";
    }
}

Request convert(const httplib::Request& in) {
    Request r;
    r.method = in.method;
    r.path = in.path;
    for (auto& [k, v] : in.params) r.query.emplace(k, v);  // the first of repeated keys wins
    for (auto& [k, v] : in.headers) {
        std::string name = k;
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        r.headers.emplace(std::move(name), v);
    }
    r.body = in.body;
    r.remoteAddr = in.remote_addr;
    return r;
}

std::string urlHost(const std::string& host) {
    return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

}  // namespace

EmbeddedServer::EmbeddedServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<EmbeddedServer> EmbeddedServer::start(const Settings& settings) {
    auto impl = std::make_unique<Impl>();
    impl->service = std::make_unique<Service>(settings);
    Service* service = impl->service.get();
    httplib::Server& http = impl->http;

    const size_t threads = static_cast<size_t>(settings.threads < 1 ? 1 : settings.threads);
    http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    http.set_payload_max_length(settings.maxBodyBytes);
    http.set_read_timeout(10);
    http.set_write_timeout(10);
    // An idle kept-alive connection holds its thread this long, and stop() waits for it.
    http.set_keep_alive_timeout(settings.keepAliveSeconds);
    http.set_keep_alive_max_count(1000);
    http.set_tcp_nodelay(true);

    auto handler = [service](const httplib::Request& in, httplib::Response& out) {
        auto started = std::chrono::steady_clock::now();
        Response r = service->handle(convert(in));
        out.status = r.status;
        for (auto& [k, v] : r.headers) out.set_header(k, v);
        out.set_header("Cache-Control", "no-store");
        out.set_content(r.body, r.contentType);
        auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
        // The query string is left out: it can carry a ticket ("auth") or an authorisation code.
        service->logger().log(r.status >= 500 ? LogLevel::Error : LogLevel::Info, "request",
                              {{"method", in.method},
                               {"path", in.path.size() > 200 ? in.path.substr(0, 200) : in.path},
                               {"status", r.status},
                               {"ms", static_cast<double>(us.count()) / 1000.0},
                               {"remote", in.remote_addr}});
    };
    for (auto reg : {&httplib::Server::Get, &httplib::Server::Post, &httplib::Server::Put, &httplib::Server::Delete,
                     &httplib::Server::Patch})
        (http.*reg)(".*", handler);
    http.Options(".*", handler);

    // Transport-level refusals (oversized bodies, malformed requests) also answer in JSON.
    http.set_error_handler(httplib::Server::HandlerWithResponse([service](const httplib::Request& in,
                                                                         httplib::Response& out) {
        if (!out.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        std::string message = out.status == 413 ? "the request body is too large" : "the request could not be read";
        out.set_content(jsonResponse(out.status, {{"status", out.status},
                                                  {"error", errorCode(out.status)},
                                                  {"message", message}})
                            .body,
                        "application/json");
        service->logger().warn("request_refused", {{"method", in.method}, {"status", out.status},
                                                   {"remote", in.remote_addr}});
        return httplib::Server::HandlerResponse::Handled;
    }));
    http.set_exception_handler([service](const httplib::Request&, httplib::Response& out, std::exception_ptr ep) {
        std::string what = "unknown";
        try {
            if (ep) std::rethrow_exception(ep);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        service->logger().error("internal_error", {{"detail", what}});
        out.status = 500;
        out.set_content(R"({"status":500,"error":"InternalError","message":"internal error"})", "application/json");
    });

    // The library listens with a backlog of 5, too small for a crowd of clients connecting at once;
    // the socket is remembered here and listen() is called again with a deeper queue after bind.
    auto listenFd = std::make_shared<std::atomic<int>>(-1);
    // SO_REUSEADDR only: the library's default also sets SO_REUSEPORT, which would let a second
    // server bind a port that is already serving instead of failing.
    http.set_socket_options([listenFd](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listenFd->store(static_cast<int>(sock));
    });

    impl->host = settings.host;
    if (settings.port == 0) {
        impl->port = http.bind_to_any_port(settings.host);
        if (impl->port <= 0) throw std::runtime_error(fmt::format("cannot listen on {} (any port)", settings.host));
    } else {
        if (!http.bind_to_port(settings.host, settings.port))
            throw std::runtime_error(fmt::format("cannot listen on {}:{}", settings.host, settings.port));
        impl->port = settings.port;
    }
    if (int fd = listenFd->load(); fd >= 0) ::listen(fd, 1024);
    // The socket already listens: connections made before the loop runs wait in its backlog.
    auto ended = std::make_shared<std::atomic<bool>>(false);
    impl->thread = std::thread([&http, ended] {
        http.listen_after_bind();
        ended->store(true);
    });
    // stop() only works once the loop runs, so do not hand out a server that could not be stopped.
    while (!http.is_running() && !ended->load()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    if (ended->load()) {
        impl->thread.join();
        throw std::runtime_error("the HTTP loop ended at once");
    }
    service->logger().info("listening", {{"host", impl->host}, {"port", impl->port}, {"threads", threads}});
    return std::unique_ptr<EmbeddedServer>(new EmbeddedServer(std::move(impl)));
}

EmbeddedServer::~EmbeddedServer() { stop(); }

int EmbeddedServer::port() const { return impl_->port; }

std::string EmbeddedServer::baseUrl() const { return fmt::format("http://{}:{}", urlHost(impl_->host), impl_->port); }

void EmbeddedServer::stop() {
    std::lock_guard lock(impl_->stopMu);
    if (impl_->stopped) return;
    impl_->stopped = true;
    // stop() closes the listening socket; the thread pool then finishes the requests in flight.
    impl_->http.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
    impl_->service->logger().info("stopped", {{"port", impl_->port}});
    impl_->service.reset();  // closes the store
}

}  // namespace hv::server
