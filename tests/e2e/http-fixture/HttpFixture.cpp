// http-fixture ROOT PORT_FILE LOG_FILE [--busy PATH N] [--missing PATH]
//
// Serves the files under ROOT on 127.0.0.1 at a free port, for whole-game
// runs that download. The port goes into PORT_FILE once the server listens;
// every path asked for is appended to LOG_FILE, one a line. "{{BASE}}" in a
// .json file is served as http://127.0.0.1:PORT, so a list can name the
// pictures beside it. --busy answers 503 to the first N requests of PATH;
// --missing answers 404 for PATH. Runs until SIGTERM or SIGINT.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/web/LocalHttpServer.h"

namespace {

volatile sig_atomic_t stopping = 0;
void Stop(int) { stopping = 1; }

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string TypeOf(const std::filesystem::path& path) {
    const std::string ext = path.extension().string();
    if (ext == ".png") return "image/png";
    if (ext == ".json") return "application/json";
    return "application/octet-stream";
}

int Usage() {
    std::fprintf(stderr, "usage: http-fixture ROOT PORT_FILE LOG_FILE [--busy PATH N] [--missing PATH]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return Usage();
    const std::filesystem::path root = argv[1];
    const std::string portFile = argv[2], logFile = argv[3];
    tb::testing::LocalHttpServer server;
    if (!server.running()) {
        std::fprintf(stderr, "http-fixture: could not listen on 127.0.0.1\n");
        return 1;
    }
    const std::string base = "http://127.0.0.1:" + std::to_string(server.port());
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root, ec)) {
        if (!entry.is_regular_file()) continue;
        std::string body = ReadFile(entry.path());
        if (entry.path().extension() == ".json")
            for (std::size_t at; (at = body.find("{{BASE}}")) != std::string::npos;) body.replace(at, 8, base);
        const std::string path = "/" + std::filesystem::relative(entry.path(), root).generic_string();
        server.Route(path, {200, "OK", {{"Content-Type", TypeOf(entry.path())}}, std::move(body)});
    }
    if (ec) {
        std::fprintf(stderr, "http-fixture: cannot read %s\n", root.c_str());
        return 1;
    }
    for (int i = 4; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--busy" && i + 2 < argc) {
            server.AnswerFirst(argv[i + 1], std::atoi(argv[i + 2]), {503, "Service Unavailable", {}, "busy"});
            i += 2;
        } else if (option == "--missing" && i + 1 < argc) {
            server.Route(argv[++i], {404, "Not Found", {}, "no such page"});
        } else {
            return Usage();
        }
    }

    // The port file appears whole: written aside, then renamed.
    {
        std::ofstream out(portFile + ".tmp");
        out << server.port() << "\n";
    }
    std::filesystem::rename(portFile + ".tmp", portFile, ec);
    if (ec) {
        std::fprintf(stderr, "http-fixture: cannot write %s\n", portFile.c_str());
        return 1;
    }
    signal(SIGTERM, Stop);
    signal(SIGINT, Stop);
    std::ofstream log(logFile, std::ios::app);
    std::size_t logged = 0;
    while (!stopping) {
        const auto asked = server.Requests();
        for (; logged < asked.size(); ++logged) log << asked[logged] << "\n";
        log.flush();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const auto asked = server.Requests();
    for (; logged < asked.size(); ++logged) log << asked[logged] << "\n";
    return 0;
}
