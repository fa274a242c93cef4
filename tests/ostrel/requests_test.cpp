// The exports that send vendor requests or read a status report.
#include "sim_fixture.h"

namespace ostrel::test {
namespace {

using protocol::VendorRequest;
using sim::Generation;

// Checks the exports that send vendor requests or read a status report, against a
// second-generation box that SetUp attaches at slot 1. Most cases call one export and compare the
// single request the box recorded. The rest cover repeated Shield_Tel calls, Dial_Tel's request
// sequence, GetData_USB's copy, and zero answers on a missing or failing box. Arguments carry bits
// above those that count, so each expected value shows which bits are kept.
class OstrelRequests : public SimFixture {
protected:
    void SetUp() override {
        SimFixture::SetUp();
        attach(1, Generation::Second);
    }
};

struct RequestCase {
    const char* name;
    // call makes the export call and answers its result; sent is the one request slot 1 must
    // record.
    std::function<std::int32_t()> call;
    VendorRequest sent;
};

void PrintTo(const RequestCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

class OstrelRequestExports : public OstrelRequests, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(OstrelRequestExports, SendOneVendorRequest) {
    EXPECT_EQ(GetParam().call(), 1);
    EXPECT_EQ(requests(1), (std::vector<VendorRequest>{GetParam().sent}));
}

INSTANTIATE_TEST_SUITE_P(
    Ostrel, OstrelRequestExports,
    ::testing::Values(
        RequestCase{"SetConfigUsb", [] { return SetConfig_USB(0x81, 0x10F, 0x1FC03); }, {15, 0xFC03}},
        RequestCase{"SetExPort", [] { return SetExPort(1, 0x1FA); }, {16, 0x05FA}},
        RequestCase{"DiaDtmf", [] { return DiaDTMF(1, 0x105); }, {13, 0x7A85}},
        RequestCase{"OffHook", [] { return Hookup_Tel(1, 1); }, {16, 0x05FA}},
        RequestCase{"OnHook", [] { return Hookup_Tel(1, 0); }, {16, 0x01FE}},
        RequestCase{"ShieldOn", [] { return Shield_Tel(1, 1); }, {16, 0x0060}},
        RequestCase{"ShieldOff", [] { return Shield_Tel(1, 0); }, {16, 0x0040}},
        RequestCase{"SetupFsk", [] { return SetupFSK_Tel(1, 0x1A2, 3, 4); }, {15, 0x34A2}},
        RequestCase{"SetupFskHighByteWraps", [] { return SetupFSK_Tel(1, 1, 0x1F, 0x0F); }, {15, 0xFF01}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(OstrelRequests, ShieldKeepsItsSwitchBetweenCalls) {
    EXPECT_EQ(Shield_Tel(1, 1), 1);
    EXPECT_EQ(Shield_Tel(1, 1), 1);
    EXPECT_EQ(Shield_Tel(1, 0), 1);
    // Switching on twice sends 0x60 both times, so a repeated call is not skipped.
    EXPECT_EQ(requests(1), (std::vector<VendorRequest>{{16, 0x60}, {16, 0x60}, {16, 0x40}}));
}

TEST_F(OstrelRequests, DialSendsEachCodeThenToneOff) {
    // The request list shows that '0' is sent as 0x0A, '-' sends nothing, and each of the seven
    // codes has its tone request followed by 0x609F.
    EXPECT_EQ(Dial_Tel(1, "010-1234"), 1);
    // Dialing starts with the off-hook request, the same one Hookup_Tel(1, 1) sends.
    std::vector<VendorRequest> expected{{16, 0x05FA}};
    for (const std::uint8_t code : {0x0A, 1, 0x0A, 1, 2, 3, 4}) {
        expected.push_back({13, protocol::withComplement(code | 0x80)});
        expected.push_back({13, 0x609F});
    }
    EXPECT_EQ(requests(1), expected);
}

TEST_F(OstrelRequests, DialStopsAtTheFirstFailedRequest) {
    // The third request fails, so dialing stops; the failed request is still recorded, which makes
    // three.
    onBox(1, [](sim::SimBox& box) { box.failAfter(2); });  // off-hook and the first tone pass
    EXPECT_EQ(Dial_Tel(1, "12"), 0);
    EXPECT_EQ(requests(1).size(), 3u);
    // A null string answers 0 as well.
    EXPECT_EQ(Dial_Tel(1, nullptr), 0);
}

TEST_F(OstrelRequests, GetDataUsbCopiesOneReport) {
    onBox(1, [](sim::SimBox& box) {
        // The second report stays queued, which shows one call reads exactly one report.
        box.queueReport({1, 2, 3, 4, 5, 6, 7, 8});
        box.queueReport({9, 9, 9, 9, 9, 9, 9, 9});
    });
    std::uint8_t buffer[8] = {};
    EXPECT_EQ(GetData_USB(1, buffer), 1);
    EXPECT_EQ(std::vector<std::uint8_t>(buffer, buffer + 8),
              (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    // A null buffer still answers 1, since the report is read without being copied.
    EXPECT_EQ(GetData_USB(1, nullptr), 1);
}

TEST_F(OstrelRequests, FailuresAnswerZero) {
    std::uint8_t buffer[8] = {};
    // No box is attached at slot 9, so every export answers 0 for it.
    EXPECT_EQ(SetConfig_USB(9, 15, 1), 0) << "no box at slot 9";
    EXPECT_EQ(GetData_USB(9, buffer), 0);
    EXPECT_EQ(Dial_Tel(9, "1"), 0);
    EXPECT_EQ(Hookup_Tel(9, 1), 0);

    // With the box failing, both sending and reading answer 0.
    onBox(1, [](sim::SimBox& box) { box.failAfter(0); });
    EXPECT_EQ(SetConfig_USB(1, 15, 1), 0);
    EXPECT_EQ(GetData_USB(1, buffer), 0);
    EXPECT_EQ(Shield_Tel(1, 1), 0);
}

}  // namespace
}  // namespace ostrel::test
