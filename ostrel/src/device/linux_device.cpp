#include "device/linux_device.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace ostrel::device {

std::unique_ptr<CtiDevice> LinuxCtiDevice::open(const std::string& directory, const std::string& name) {
    const std::string path = directory + "/" + name;
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return nullptr;
    }
    return std::make_unique<LinuxCtiDevice>(fd);
}

LinuxCtiDevice::~LinuxCtiDevice() {
    // Close once: Linux releases the descriptor even when close reports an error, so a retry
    // could close a descriptor another thread has just been given.
    ::close(fd_);
}

bool LinuxCtiDevice::control(std::uint32_t code, const void* input, std::size_t inputSize, void* output,
                             std::size_t outputSize, std::size_t& returned) {
    CtiIoctlArgument argument{input, static_cast<std::uint32_t>(inputSize), output,
                              static_cast<std::uint32_t>(outputSize), 0};
    returned = 0;
    int result;
    do {
        result = ::ioctl(fd_, code, &argument);
    } while (result < 0 && errno == EINTR);
    if (result < 0) {
        return false;
    }
    returned = argument.returned <= outputSize ? argument.returned : outputSize;
    return true;
}

}  // namespace ostrel::device
