/*
 * Carries newline-ended text lines over a Unix stream socket to the simulator and reads lines
 * back. The constructor connects only once, and every later call fails at once when that connect
 * did not succeed. Bytes received past the first newline stay in pending_, so receive hands out
 * one line per call. request pairs one send with whatever line comes next. drain reads straight
 * from the socket and leaves pending_ untouched.
 */
#include "line_client.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace halvic::simwire {

LineClient::LineClient(const std::string& socketPath) {
    sockaddr_un address{};
    // A path that fills sun_path would leave no terminating zero in the zeroed address. Such
    // paths, and empty ones, leave the client unconnected.
    if (socketPath.empty() || socketPath.size() >= sizeof(address.sun_path)) {
        return;
    }
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        return;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size());
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

LineClient::~LineClient() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool LineClient::send(const std::string& line) {
    if (fd_ < 0) {
        return false;
    }
    return sendAll(fd_, line + '\n');
}

bool sendAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        // MSG_NOSIGNAL makes a closed peer return an error instead of raising SIGPIPE. A return of
        // 0 is also taken as the peer gone.
        const ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

std::optional<std::string> LineClient::receive(std::chrono::milliseconds timeout) {
    if (fd_ < 0) {
        return std::nullopt;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // A line already buffered is returned before any wait, even with a zero timeout.
        const auto end = pending_.find('\n');
        if (end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return line;
        }
        // The remaining wait is measured against one deadline, so interruptions and partial chunks
        // never stretch the total past timeout. When exactly zero is left, poll still looks once
        // without blocking.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() < 0) {
            return std::nullopt;
        }
        pollfd p{fd_, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return std::nullopt;
        }
        char chunk[512];
        const ssize_t n = ::recv(fd_, chunk, sizeof(chunk), 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return std::nullopt;
        }
        pending_.append(chunk, static_cast<size_t>(n));
    }
}

std::optional<std::string> LineClient::request(const std::string& line, std::chrono::milliseconds timeout) {
    if (!send(line)) {
        return std::nullopt;
    }
    return receive(timeout);
}

long LineClient::drain() {
    if (fd_ < 0) {
        return -1;
    }
    long total = 0;
    for (;;) {
        char chunk[512];
        const ssize_t n = ::recv(fd_, chunk, sizeof(chunk), MSG_DONTWAIT);
        if (n > 0) {
            total += n;
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // recv returning 0 means the peer has closed. Only "would block" marks a live socket with
        // nothing more to read.
        const bool open = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        return open ? total : -1;
    }
}

std::string socketPathFromEnvironment() {
    const char* path = std::getenv("HALVIC_SIM");
    return path != nullptr ? std::string(path) : std::string();
}

std::optional<std::string> okPayload(const std::optional<std::string>& reply) {
    // "OK" gives an empty string and "OK 07 1a" gives "07 1a". Any reply not starting with OK, or
    // no reply, gives nothing.
    if (!reply || reply->compare(0, 2, "OK") != 0) {
        return std::nullopt;
    }
    return reply->size() > 3 ? reply->substr(3) : std::string();
}

}  // namespace halvic::simwire
