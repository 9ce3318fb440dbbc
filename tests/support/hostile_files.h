#pragma once

// Ways to make the file system hostile to one test: a full disk, and a user
// who may not read what root made.
#include <csignal>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <unistd.h>

namespace testsupport {

// Lowers the file-size limit for as long as it lives: every write past the
// limit fails with "File too large", as a full disk fails with "No space
// left on device", and even for root. The signal such a write raises is
// ignored meanwhile, so the write reports the failure instead.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit saved_ {};
    void (*previous_)(int) = SIG_DFL;
};

// Checks file permissions as an ordinary user for as long as it lives, so
// that a file without read permission cannot be read even when the tests
// run as root.
class AsOrdinaryUser {
public:
    AsOrdinaryUser() {
        if (geteuid() == 0) setfsuid(65534);
    }
    ~AsOrdinaryUser() {
        if (geteuid() == 0) setfsuid(0);
    }
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;
};

} // namespace testsupport
