/*
 * Listens on a Unix socket and runs each accepted connection on a thread of its own. The first
 * frame of a connection says what it is. A device hello carries a device name and opens the box of
 * that slot, after which each frame is a control request answered with a tagged result. A control
 * hello carries one command line, which is run and answered once. Finished threads are reaped,
 * joined before their descriptor is closed, and a byte written to a pipe wakes poll to end the
 * accept loop.
 */
#include "sim_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "sim_commands.h"

namespace ostrel::sim {

namespace p = protocol;

SimServer::SimServer(SimBoxes& boxes, std::string socketPath)
    : boxes_(boxes), socketPath_(std::move(socketPath)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must also hold the terminating NUL, hence `>=`.
    if (socketPath_.empty() || socketPath_.size() >= sizeof(address.sun_path)) {
        throw std::runtime_error("socket path is empty or too long: " + socketPath_);
    }
    std::memcpy(address.sun_path, socketPath_.c_str(), socketPath_.size() + 1);
    struct stat info {};
    // An existing socket file is probed with a connect. A live server keeps it and the constructor
    // throws; otherwise the file is removed so bind can succeed. A file that is not a socket is
    // left alone, and bind then fails.
    if (::lstat(socketPath_.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) {
        if (p::WireSocket::connectTo(socketPath_, 1000)) {
            throw std::runtime_error("a simulator already serves " + socketPath_);
        }
        ::unlink(socketPath_.c_str());  // left behind by a simulator that was killed
    }
    listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0 ||
        ::bind(listenFd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listenFd_, 64) != 0 || ::pipe2(wakeFds_, O_CLOEXEC | O_NONBLOCK) != 0) {
        const std::string reason = std::strerror(errno);
        // pipe2 is the last step, so listenFd_ is the only descriptor that can be open here.
        if (listenFd_ >= 0) {
            ::close(listenFd_);
        }
        throw std::runtime_error("cannot listen on " + socketPath_ + ": " + reason);
    }
}

SimServer::~SimServer() {
    // The wake byte goes first, so a running accept loop returns before the join. Then every
    // connection is shut down and joined.
    requestStop();
    if (acceptThread_.joinable()) {
        acceptThread_.join();
    }
    reapConnections(true);
    ::close(listenFd_);
    ::close(wakeFds_[0]);
    ::close(wakeFds_[1]);
    ::unlink(socketPath_.c_str());
}

void SimServer::start() {
    acceptThread_ = std::thread([this] { run(); });
}

void SimServer::requestStop() {
    // Only write is called here, which may be done from a signal handler. The pipe is nonblocking,
    // so a full pipe drops the byte instead of blocking; a byte already waiting is enough to stop
    // the loop.
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeFds_[1], &byte, 1);
}

void SimServer::run() {
    for (;;) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        // The wake byte is never read, so after a stop every later poll returns at once and the
        // loop cannot run again.
        if (fds[1].revents != 0) {
            return;
        }
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        // Finished connections are reaped on each accept, so the list holds only live threads plus
        // those that ended since the last accept.
        reapConnections(false);
        auto done = std::make_shared<std::atomic<bool>>(false);
        // A thread may finish before it is pushed. Its done flag is then already true, and the
        // next reap joins it.
        std::lock_guard lock(connectionsLock_);
        connections_.push_back({std::thread([this, fd, done] {
                                    serve(fd);
                                    done->store(true);
                                }),
                                fd, done});
    }
}

void SimServer::reapConnections(bool all) {
    std::vector<Connection> finished;
    {
        std::lock_guard lock(connectionsLock_);
        for (auto it = connections_.begin(); it != connections_.end();) {
            if (all || it->done->load()) {
                // shutdown wakes a serving thread blocked on receiveFrame, so the join cannot
                // hang. Each descriptor is closed only after its thread is joined.
                if (all) {
                    ::shutdown(it->fd, SHUT_RDWR);
                }
                finished.push_back(std::move(*it));
                it = connections_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& connection : finished) {
        connection.thread.join();
        ::close(connection.fd);
    }
}

void SimServer::serve(int fd) {
    p::WireSocket socket(fd);
    const auto hello = socket.receiveFrame();
    if (hello && !hello->empty()) {
        // Byte 0 of the hello is its kind, and the rest is the name or command text.
        const std::string text(hello->begin() + 1, hello->end());
        if ((*hello)[0] == p::kDeviceHello) {
            serveDevice(socket, text);
        } else if ((*hello)[0] == p::kControlHello) {
            const CommandResult result = runCommand(boxes_, splitWords(text));
            socket.sendFrame(p::tagged(result.ok ? 1 : 0, result.text));
        }
    }
    // The descriptor stays open here; reapConnections closes it after joining this thread.
    socket.release();
}

void SimServer::serveDevice(p::WireSocket& socket, const std::string& name) {
    const auto slot = SimBoxes::slotOfDeviceName(name);
    const std::shared_ptr<SimBox> box = slot ? boxes_.open(*slot) : nullptr;
    // A single byte answers the open: 1 with a box, 0 without. If that reply cannot be sent, the
    // box is closed again so its handle count stays balanced.
    if (!socket.sendFrame({static_cast<std::uint8_t>(box ? 1 : 0)}) || !box) {
        if (box) {
            boxes_.close(box);
        }
        return;
    }
    while (const auto request = socket.receiveFrame()) {
        // A request is a four-byte code, a four-byte output size, then the input bytes. A shorter
        // frame ends the session.
        if (request->size() < 8) {
            break;
        }
        const std::uint32_t code = p::readU32(request->data());
        const std::uint32_t outputSize = p::readU32(request->data() + 4);
        const p::Bytes input(request->begin() + 8, request->end());
        p::Bytes output;
        // control returns false once the box has been detached, so an unplugged handle's requests
        // fail without touching a newer box in that slot.
        const bool ok = boxes_.control(box, code, input, outputSize, output);
        if (!socket.sendFrame(p::tagged(ok ? 1 : 0, output))) {
            break;
        }
    }
    boxes_.close(box);
}

}  // namespace ostrel::sim
