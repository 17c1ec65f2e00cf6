#include "app/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/Settings.h"

InstanceLock::InstanceLock(const std::string& dir) {
    // A lock that cannot be taken must not keep the app from starting: log and run unguarded.
    if (dir.empty()) {
        engine::log("instance lock: no directory for it; a second window is not prevented");
        return;
    }
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    const std::string path = dir + "/playroom.lock";
    // O_CLOEXEC: a browser started from the app must not go on holding the lock after it quits.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        engine::log("instance lock: cannot open %s (%s); a second window is not prevented", path.c_str(),
                    std::strerror(errno));
        return;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        fd_ = fd;
        return;
    }
    heldElsewhere_ = errno == EWOULDBLOCK;
    if (!heldElsewhere_) {
        engine::log("instance lock: cannot lock %s (%s); a second window is not prevented", path.c_str(),
                    std::strerror(errno));
    }
    close(fd);
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) close(fd_);
}

std::string instanceLockDirectory() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
        std::error_code error;
        if (std::filesystem::is_directory(runtime, error)) return runtime;
    }
    return engine::Settings::instance().directory();
}
