/*
 * Checks a web address, hands it to a replaceable opener and then tells a listener. openUrl
 * applies the length limit and isOpenableUrl before the opener sees anything. XdgUrlOpener starts
 * a program without waiting for it, and a detached thread collects its exit status. The current
 * opener and the listener are function-local statics shared by the free functions, with no lock
 * around them.
 */
#include "engine/platform/UrlOpener.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>

#include "engine/core/Log.h"

extern char** environ;

namespace engine {

namespace {

// Built on first use and never null, because setUrlOpener swaps a null argument for a new
// recording opener; openUrl dereferences it unchecked.
std::unique_ptr<UrlOpener>& currentOpener() {
    static std::unique_ptr<UrlOpener> opener = std::make_unique<RecordingUrlOpener>();
    return opener;
}

std::function<void(const std::string&)>& openListener() {
    static std::function<void(const std::string&)> listener;
    return listener;
}

std::string lowercase(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// Without a waitpid call the finished child would stay a zombie while the app runs. The pid is
// captured by value because the thread outlives this call.
void reapWhenDone(pid_t pid) {
    // A thread of its own so that a browser that keeps xdg-open waiting never holds up a frame.
    try {
        std::thread([pid] {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error& e) {
        log("url opener: cannot watch process %d (%s); it is reaped when the app quits",
            static_cast<int>(pid), e.what());
    }
}

}  // namespace

XdgUrlOpener::XdgUrlOpener(std::string program) : program_(std::move(program)) {}

bool XdgUrlOpener::open(const std::string& url) {
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // The child must not inherit signals the app blocks or ignores.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    // The mask and default sets above take effect only with these flags.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // No shell: the URL is one argument however many ; $ ( or quotes it holds.
    char* const argv[] = {const_cast<char*>(program_.c_str()), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // Failure comes back as the return value, not in errno, so rc feeds strerror. Success means
    // the program started, not that it showed the page.
    const int rc = posix_spawnp(&pid, program_.c_str(), nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        log("url opener: cannot start %s (%s)", program_.c_str(), std::strerror(rc));
        return false;
    }
    reapWhenDone(pid);
    return true;
}

bool isOpenableUrl(const std::string& url) {
    for (unsigned char c : url) {
        if (c <= 0x20 || c >= 0x7f) return false;
    }
    const size_t sep = url.find("://");
    if (sep == std::string::npos) return false;
    const std::string scheme = lowercase(url.substr(0, sep));
    if (scheme != "http" && scheme != "https") return false;

    const size_t authorityStart = sep + 3;
    // With no delimiter, find_first_of gives npos and the huge count makes substr take the rest.
    // User info and port are then cut: "user@host:80" leaves "host", "[::1]:80" leaves "::1", and
    // ":80" leaves nothing and is refused.
    std::string authority =
        url.substr(authorityStart, url.find_first_of("/?#", authorityStart) - authorityStart);
    if (const size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    std::string host;
    if (!authority.empty() && authority[0] == '[') {
        const size_t close = authority.find(']');
        if (close != std::string::npos) host = authority.substr(1, close - 1);
    } else {
        host = authority.substr(0, authority.find(':'));
    }
    return !host.empty();
}

bool openUrl(const std::string& url) {
    if (url.size() > kMaxUrlBytes) {
        // Only its start: a URL this long would flood the log, and is no link we made.
        log("refused to open URL: %zu bytes, more than %zu: %s...", url.size(), kMaxUrlBytes,
            escapedForLog(url.substr(0, 64)).c_str());
        return false;
    }
    if (!isOpenableUrl(url)) {
        log("refused to open URL: %s", escapedForLog(url).c_str());
        return false;
    }
    const bool shown = currentOpener()->open(url);
    // Called even when the opener returned false, but not for refused URLs.
    if (openListener()) openListener()(url);
    return shown;
}

void setUrlOpener(std::unique_ptr<UrlOpener> opener) {
    currentOpener() = opener ? std::move(opener) : std::make_unique<RecordingUrlOpener>();
}

// The reference dangles once setUrlOpener replaces the opener.
UrlOpener& urlOpener() { return *currentOpener(); }

void setUrlOpenListener(std::function<void(const std::string&)> listener) {
    openListener() = std::move(listener);
}

}  // namespace engine
