/*
 * Implements the length-prefixed framing on a Unix stream socket. A WireSocket owns one
 * descriptor: connectTo creates it with receive and send timeouts, and moving it hands the
 * descriptor on. sendFrame writes a four-byte little-endian length and then the payload;
 * receiveFrame reads them back in the same order. Both go through loops that retry only on EINTR
 * and fail on a timeout, an error or a closed peer.
 */
#include "ostrel/protocol/sim_wire.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ostrel::protocol {
namespace {

// send may accept fewer bytes than asked, so the loop advances until all are written. MSG_NOSIGNAL
// turns a closed peer into an error return instead of SIGPIPE, and a send that times out returns
// -1, which fails here.
bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::send(fd, data, size, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// recv answering 0 means the peer closed the connection, so a frame cut short makes the read fail
// instead of looping forever.
bool readAll(int fd, std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t got = ::recv(fd, data, size, 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        data += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace

// A descriptor of -1 marks a socket that was moved from, released or never opened, and it is not
// closed.
WireSocket::~WireSocket() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

WireSocket::WireSocket(WireSocket&& other) noexcept : fd_(other.fd_) {
    other.fd_ = -1;
}

// The self-move check keeps the socket from closing the descriptor it is about to keep.
WireSocket& WireSocket::operator=(WireSocket&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

std::optional<WireSocket> WireSocket::connectTo(const std::string& path, int timeoutMs) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must also hold the terminating NUL that memcpy copies, so the longest accepted path
    // is one byte shorter than the field.
    if (path.empty() || path.size() >= sizeof(address.sun_path)) {
        return std::nullopt;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // SOCK_CLOEXEC keeps the descriptor out of child processes after exec. Any early return after
    // this line closes it through the destructor.
    WireSocket socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket.valid()) {
        return std::nullopt;
    }
    timeval timeout{};
    // The milliseconds are split into seconds and microseconds, for example 2500 ms becomes 2 s
    // and 500000 µs.
    timeout.tv_sec = timeoutMs / 1000;
    timeout.tv_usec = (timeoutMs % 1000) * 1000;
    ::setsockopt(socket.fd(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    ::setsockopt(socket.fd(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
    if (::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        return std::nullopt;
    }
    return socket;
}

bool WireSocket::sendFrame(const Bytes& payload) {
    // This is the same bound receiveFrame enforces, so a frame sent from here is never refused by
    // a receiver using this code.
    if (payload.size() > kMaxFrame) {
        return false;
    }
    const auto size = static_cast<std::uint32_t>(payload.size());
    // For example a 300-byte payload gets the header 0x2C 0x01 0x00 0x00.
    const std::uint8_t header[4] = {static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
                                    static_cast<std::uint8_t>(size >> 16),
                                    static_cast<std::uint8_t>(size >> 24)};
    // The payload is written only when the whole header went out.
    return writeAll(fd_, header, sizeof(header)) && writeAll(fd_, payload.data(), payload.size());
}

std::optional<Bytes> WireSocket::receiveFrame() {
    std::uint8_t header[4];
    if (!readAll(fd_, header, sizeof(header))) {
        return std::nullopt;
    }
    // The top byte is widened to unsigned before the shift, so shifting it by 24 cannot push into
    // the sign bit of an int.
    const std::uint32_t size =
        header[0] | (header[1] << 8) | (header[2] << 16) | (static_cast<std::uint32_t>(header[3]) << 24);
    // The length is checked before the buffer is allocated, so a corrupt header cannot make it
    // allocate up to 4 GiB.
    if (size > kMaxFrame) {
        return std::nullopt;
    }
    // A zero length gives an empty payload; readAll with size 0 succeeds at once.
    Bytes payload(size);
    if (!readAll(fd_, payload.data(), payload.size())) {
        return std::nullopt;
    }
    return payload;
}

}  // namespace ostrel::protocol
