// The library's exported surface and its plain utilities.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "ostrel/ostrel.h"

namespace {

// Checks the library's exported surface and the exports that answer without a box.
// definedDynamicSymbols runs nm -D --defined-only on the built library, keeps the third field of
// each line that has three, and cuts any @ suffix from it, so the set can be compared exactly with
// the nineteen expected names. If popen fails it answers an empty set, which fails that
// comparison. The other tests pin Setup_Tel's echo of its second argument, the CRC of "123456789"
// across two resets, the fact that UpdataCRC uses only the low byte, and GetSN writing exactly
// seven zero bytes.
std::set<std::string> definedDynamicSymbols(const std::string& library) {
    const std::string command = "nm -D --defined-only '" + library + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::set<std::string> names;
    if (!pipe) {
        return names;
    }
    char line[512];
    while (std::fgets(line, sizeof(line), pipe.get()) != nullptr) {
        std::istringstream fields(line);
        std::string address, type, name;
        if (fields >> address >> type >> name) {
            names.insert(name.substr(0, name.find('@')));
        }
    }
    return names;
}

TEST(OstrelExports, LibraryExportsExactlyTheNineteenFunctions) {
    const std::set<std::string> expected = {
        "V",           "Setup_Tel", "Begin_Tel",    "End_Tel",       "GetNumber_Tel",
        "GetKHTState", "Check_Tel", "GetTimer_Tel", "SetConfig_USB", "GetData_USB",
        "SetExPort",   "DiaDTMF",   "Hookup_Tel",   "Shield_Tel",    "SetupFSK_Tel",
        "Dial_Tel",    "UpdataCRC", "ClrCRC",       "GetSN"};
    // Set equality, so an extra exported symbol fails just as a missing one does.
    EXPECT_EQ(definedDynamicSymbols(OSTREL_LIBRARY_FILE), expected);
}

TEST(OstrelExports, FixedAnswers) {
    EXPECT_EQ(V(), 101);
    EXPECT_EQ(Check_Tel(7, 9), 1);
    EXPECT_EQ(GetTimer_Tel(1), 0);
    // Setup_Tel answers its second argument unchanged, negative values and all.
    for (const std::int32_t raw : {0, 1, -1, 0x12345678}) {
        EXPECT_EQ(Setup_Tel(nullptr, raw), raw);
    }
    // Puts back the null call-back and mode 0 after the loop left 0x12345678 set.
    Setup_Tel(nullptr, 0);
}

TEST(OstrelExports, CrcOfCheckStringIsArcCheckValue) {
    // The second round shows that ClrCRC really resets the running value and does not merely start
    // it once.
    for (int round = 0; round < 2; ++round) {
        ClrCRC();
        // Starts at -1, so if no update ran, the test could not pass by chance.
        std::int32_t crc = -1;
        for (const char c : std::string("123456789")) {
            crc = UpdataCRC(c);
        }
        EXPECT_EQ(crc, 0xBB3D) << "round " << round;
    }
    ClrCRC();
    // 0x7731 and 0x31 share the low byte 0x31, so equal results show the high byte is ignored.
    const std::int32_t fromWideArgument = UpdataCRC(0x7731);
    ClrCRC();
    EXPECT_EQ(fromWideArgument, UpdataCRC(0x31)) << "only the low byte counts";
}

TEST(OstrelExports, SerialNumberIsSevenZeroBytes) {
    std::uint8_t buffer[9];
    // Filling with 0xAA makes untouched bytes visible: bytes 0 to 6 must become zero and byte 7
    // must keep 0xAA.
    std::fill(std::begin(buffer), std::end(buffer), 0xAA);
    GetSN(buffer);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(buffer[i], 0) << i;
    }
    EXPECT_EQ(buffer[7], 0xAA);
    // A null buffer must return without a crash.
    GetSN(nullptr);
}

}  // namespace
