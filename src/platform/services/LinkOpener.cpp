/*
 * Checks links against a short list of schemes, then either starts a program with the link or just
 * records it. Both openers call IsOpenableLink before anything else and log a refusal through
 * Refuse. The desktop opener keeps the process numbers it started, and Reap collects them on the
 * next accepted Open, in WaitForStarted and in the destructor.
 */
#include "platform/services/LinkOpener.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/core/Log.h"

extern char** environ;

namespace tb {
namespace {

// The length test comes first because std::equal reads as many characters of text as prefix has.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

// Says no, once, on the log.
bool Refuse(std::string_view url) {
    Log::Warning("Links: not opening \"" + std::string(url) + "\" (only http, https and market links open)");
    return false;
}

}  // namespace

bool IsOpenableLink(std::string_view url) {
    const bool scheme = StartsWithNoCase(url, "http:") || StartsWithNoCase(url, "https:") ||
                        StartsWithNoCase(url, "market:");
    const bool clean = std::none_of(url.begin(), url.end(), [](char c) {
        // Without the cast, a UTF-8 byte above 0x7f could be negative as a char and count as a
        // control character.
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
    return scheme && clean;
}

DesktopLinkOpener::DesktopLinkOpener(std::string program) : program_(std::move(program)) {}

// Collects only what has already finished, so destruction does not wait for a running program.
DesktopLinkOpener::~DesktopLinkOpener() { Reap(false); }

bool DesktopLinkOpener::Open(std::string_view url) {
    if (!IsOpenableLink(url)) return Refuse(url);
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
    // posix_spawnp returns the error number itself, so errno is not consulted.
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
        // 0 means still running, so the entry stays for a later pass. A collected process or a
        // waitpid error drops it.
        return r != 0;
    });
}

bool RecordingLinkOpener::Open(std::string_view url) {
    if (!IsOpenableLink(url)) return Refuse(url);
    links_.emplace_back(url);
    Log::Info("Links: opening " + std::string(url));
    return true;
}

}  // namespace tb
