// hoopvane-server: the backend as a process. Settings come from HV_SERVER_* variables and then
// flags; SIGINT and SIGTERM stop it gracefully (requests in flight finish, the store closes).
#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "hv/server/server.h"

int main(int argc, char** argv) {
    hv::server::Settings settings;
    std::string error;
    if (!hv::server::applyEnvironment(settings, error)) {
        std::fprintf(stderr, "hoopvane-server: %s\n", error.c_str());
        return 2;
    }
    std::vector<std::string> args(argv + 1, argv + argc);
    switch (hv::server::applyArguments(settings, args, error)) {
        case hv::server::ArgsOutcome::Help: std::fputs(hv::server::usageText().c_str(), stdout); return 0;
        case hv::server::ArgsOutcome::Error: std::fprintf(stderr, "hoopvane-server: %s\n", error.c_str()); return 2;
        case hv::server::ArgsOutcome::Run: break;
    }

    // Block the stop signals before any thread starts, so that every thread inherits the mask and
    // only the sigwait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<hv::server::EmbeddedServer> server;
    try {
        server = hv::server::EmbeddedServer::start(settings);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hoopvane-server: %s\n", e.what());
        return 1;
    }
    std::fprintf(stdout, "hoopvane-server listening on %s\n", server->baseUrl().c_str());
    std::fflush(stdout);

    int sig = 0;
    sigwait(&stopSignals, &sig);
    server->stop();
    return 0;
}
