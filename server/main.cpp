#include "ServerOptions.h"
#include "TsyServer.h"

#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <thread>

int main(int argc, char** argv)
{
    ServerOptions options;
    std::string error;
    if (!options.parse(argc, argv, error)) {
        std::fprintf(stderr, "tsy-server: %s\n%s", error.c_str(), ServerOptions::usage().c_str());
        return 2;
    }
    if (options.help) {
        std::printf("%s", ServerOptions::usage().c_str());
        return 0;
    }
    // SIGINT and SIGTERM are taken by one thread that stops the server; no other thread sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    TsyServer server(options);
    if (!server.start(error)) {
        std::fprintf(stderr, "tsy-server: %s\n", error.c_str());
        return 1;
    }
    std::printf("data: %s\nmedia: %s\n", options.dataDir.c_str(), options.mediaDir.c_str());
    std::printf("tsy-server listening on http://%s:%d/\n", options.bind.c_str(), server.port());
    std::fflush(stdout);

    std::thread waiter([&server, stopSignals] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        std::printf("tsy-server: signal %d, stopping\n", sig);
        std::fflush(stdout);
        server.stop();
    });
    server.run();
    // The server may also end on its own (socket failure): wake the waiter so it can be joined.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    return 0;
}
