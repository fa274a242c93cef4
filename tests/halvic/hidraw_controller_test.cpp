// The hidraw back end over a sysfs tree and device nodes made in a temporary folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "hid/linux/hidraw_controller.h"

namespace halvic {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

class HidrawControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "halvic-hidraw-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        fs::create_directories(root_ / "class");
        fs::create_directories(root_ / "dev");
    }
    void TearDown() override { fs::remove_all(root_); }

    // A node whose device file is a FIFO, so that what is written can be read back.
    void addNode(const std::string& name, const std::string& hidId, const std::vector<uint8_t>& descriptor) {
        addSysfsEntry(name, hidId, descriptor);
        ASSERT_EQ(::mkfifo((root_ / "dev" / name).c_str(), 0600), 0);
    }

    // A node that can be unplugged: the device file is the far end of a terminal pair whose near end the
    // test holds. A FIFO cannot show it, since the device opens it for writing too and so never loses its
    // writer; a terminal whose other end closed fails reads and writes and reports a hang-up, as an
    // unplugged hidraw device does.
    int addUnpluggableNode(const std::string& name, const std::vector<uint8_t>& descriptor) {
        addSysfsEntry(name, "0003:00009551:00007721", descriptor);
        const int near = ::posix_openpt(O_RDWR | O_NOCTTY);
        EXPECT_GE(near, 0);
        EXPECT_EQ(::grantpt(near), 0);
        EXPECT_EQ(::unlockpt(near), 0);
        termios raw{};
        ::tcgetattr(near, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(near, TCSANOW, &raw);
        fs::create_symlink(::ptsname(near), root_ / "dev" / name);
        return near;
    }

    void addSysfsEntry(const std::string& name, const std::string& hidId,
                       const std::vector<uint8_t>& descriptor) {
        const fs::path device = root_ / "class" / name / "device";
        fs::create_directories(device);
        std::ofstream(device / "uevent") << "DRIVER=hid-generic\nHID_ID=" << hidId << "\nHID_NAME=box\n";
        std::ofstream out(device / "report_descriptor", std::ios::binary);
        out.write(reinterpret_cast<const char*>(descriptor.data()),
                  static_cast<std::streamsize>(descriptor.size()));
    }

    fs::path root_;
};

const std::vector<uint8_t> kEightBytesOut{0x75, 0x08, 0x95, 0x08, 0x91, 0x02};

TEST_F(HidrawControllerTest, EnumeratesInNodeOrderWithVendorAndProduct) {
    addNode("hidraw10", "0003:00009551:00007721", kEightBytesOut);
    addNode("hidraw2", "0003:00009551:00007721", kEightBytesOut);
    addNode("hidraw0", "0003:0000046D:0000C52B", kEightBytesOut);
    addNode("hidraw1", "0003:00009551:00007721", kEightBytesOut);
    HidrawController controller(root_ / "class", root_ / "dev");
    const auto found = controller.enumerate();
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0].path, (root_ / "dev" / "hidraw0").string());
    EXPECT_EQ(found[0].vendorId, 0x046D);
    EXPECT_EQ(found[1].vendorId, 0x9551);
    EXPECT_EQ(found[1].productId, 0x7721);
    EXPECT_EQ(found[2].path, (root_ / "dev" / "hidraw2").string());
    EXPECT_EQ(found[3].path, (root_ / "dev" / "hidraw10").string());
}

TEST_F(HidrawControllerTest, OpenedDeviceKnowsItsReportLengthAndReadsBehindTheReportId) {
    addNode("hidraw0", "0003:00009551:00007721", kEightBytesOut);
    HidrawController controller(root_ / "class", root_ / "dev");
    auto device = controller.open(controller.enumerate().at(0));
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->outputReportLength(), 9);

    ASSERT_TRUE(device->beginRead(9));
    EXPECT_FALSE(device->waitPending(50ms));
    ASSERT_TRUE(device->beginWrite({0x87, 0x79, 0, 0, 0, 0, 0xF0, 0x40}));
    ASSERT_TRUE(device->beginRead(9));
    ASSERT_TRUE(device->waitPending(1000ms));
    EXPECT_EQ(device->takeRead(), (ReportImage{0, 0x87, 0x79, 0, 0, 0, 0, 0xF0, 0x40}));
}

TEST_F(HidrawControllerTest, UnpluggedDeviceFailsWritesAndWaitsOutReads) {
    const int box = addUnpluggableNode("hidraw0", kEightBytesOut);
    HidrawController controller(root_ / "class", root_ / "dev");
    auto device = controller.open(controller.enumerate().at(0));
    ASSERT_NE(device, nullptr);
    // Plugged in: a report from the box is read.
    const uint8_t report[8]{0x87, 0x79, 0, 0, 0, 0, 0xF0, 0x40};
    ASSERT_EQ(::write(box, report, sizeof(report)), static_cast<ssize_t>(sizeof(report)));
    ASSERT_TRUE(device->beginRead(9));
    ASSERT_TRUE(device->waitPending(1000ms));
    EXPECT_EQ(device->takeRead(), (ReportImage{0, 0x87, 0x79, 0, 0, 0, 0, 0xF0, 0x40}));

    // A read in flight when the box goes away, then a write and a read after it.
    ASSERT_TRUE(device->beginRead(9));
    ::close(box);
    for (int attempt = 0; attempt < 3; ++attempt) {
        SCOPED_TRACE(attempt);
        const auto started = std::chrono::steady_clock::now();
        EXPECT_FALSE(device->waitPending(50ms));
        // The hang-up is reported at once; the slice is waited out all the same, so a reader does not spin.
        EXPECT_GE(std::chrono::steady_clock::now() - started, 50ms);
    }
    EXPECT_FALSE(device->beginWrite({0, 0xC3, 0xAA, 7, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(device->beginRead(9));
    EXPECT_FALSE(device->waitPending(50ms));
}

TEST_F(HidrawControllerTest, MissingTreeFindsNothing) {
    HidrawController controller(root_ / "nowhere", root_ / "dev");
    EXPECT_TRUE(controller.enumerate().empty());
}

}  // namespace
}  // namespace halvic
