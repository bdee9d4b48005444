/*
 * Starts a separate program for each accepted link and keeps its process id until waitpid() has
 * collected it. Open and the destructor collect without blocking; WaitForStarted blocks until all
 * are done.
 */
#include "platform/services/LinkOpener.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/Log.h"

extern char** environ;

namespace tb {

DesktopLinkOpener::DesktopLinkOpener(std::string program) : program_(std::move(program)) {}

DesktopLinkOpener::~DesktopLinkOpener() { Reap(false); }

bool DesktopLinkOpener::Open(std::string_view url) {
    if (!IsOpenableLink(url)) return detail::RefuseLink(url);
    Reap(false);

    // argv needs writable, zero-terminated strings, which a string_view does not promise.
    std::string program = program_;
    std::string link(url);
    char* argv[] = {program.data(), link.data(), nullptr};
    // The program gets our standard streams and nothing else of ours.
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = 0;
    // Returns the error number itself instead of setting errno.
    const int error = ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        Log::Warning("Links: could not start " + program_ + " for " + link + " (" + std::strerror(error) + ")");
        return false;
    }
    started_.push_back(pid);
    Log::Info("Links: opening " + link);
    return true;
}

void DesktopLinkOpener::WaitForStarted() { Reap(true); }

void DesktopLinkOpener::Reap(bool wait) {
    // Collects the programs that have finished so none lingers as a zombie.
    std::erase_if(started_, [wait](pid_t pid) {
        int status = 0;
        pid_t r;
        do {
            r = ::waitpid(pid, &status, wait ? 0 : WNOHANG);
        } while (r < 0 && errno == EINTR);
        // Zero means still running, so the id is kept. The id itself, or an error such as no such
        // child, drops it from the list.
        return r != 0;
    });
}

}  // namespace tb
