// The hidraw back end over a sysfs tree and device nodes made in a temporary folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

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
        const fs::path device = root_ / "class" / name / "device";
        fs::create_directories(device);
        std::ofstream(device / "uevent") << "DRIVER=hid-generic\nHID_ID=" << hidId << "\nHID_NAME=box\n";
        std::ofstream out(device / "report_descriptor", std::ios::binary);
        out.write(reinterpret_cast<const char*>(descriptor.data()),
                  static_cast<std::streamsize>(descriptor.size()));
        ASSERT_EQ(::mkfifo((root_ / "dev" / name).c_str(), 0600), 0);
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

TEST_F(HidrawControllerTest, MissingTreeFindsNothing) {
    HidrawController controller(root_ / "nowhere", root_ / "dev");
    EXPECT_TRUE(controller.enumerate().empty());
}

}  // namespace
}  // namespace halvic
