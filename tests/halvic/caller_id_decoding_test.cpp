// Decoding of single and multiple data messages, and the block read that fills the buffer.
#include <gtest/gtest.h>

#include <deque>

#include "caller_id_encoding.h"
#include "protocol/caller_id_blocks.h"
#include "protocol/caller_id_message.h"
#include "sim_box.h"

namespace halvic {
namespace {

// Copies at most the buffer's size and leaves the rest zero, so a longer message is cut instead of
// overrunning and a shorter one ends in zero bytes.
CidBuffer bufferOf(const std::vector<uint8_t>& bytes) {
    CidBuffer buffer{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), buffer.size()), buffer.begin());
    return buffer;
}

std::vector<uint8_t> withDigits(std::vector<uint8_t> head, const std::string& digits) {
    head.insert(head.end(), digits.begin(), digits.end());
    return head;
}

// length is the byte count handed to decodeCallerId as the extent read; number is the text it must
// return.
struct DecodeCase {
    const char* name;
    std::vector<uint8_t> message;
    int length;
    std::string number;
};

TEST(CallerIdDecoding, MessageLayouts) {
    // Eight '0' bytes fill the date field in each layout, so in the single format the digits start
    // at position 10.
    const std::vector<uint8_t> date(8, '0');
    std::vector<uint8_t> single18{0x04, 0x12};
    single18.insert(single18.end(), date.begin(), date.end());
    // Type 0x80, then 0x11 = 17 bytes of parameters: 0x01 with the 8 date bytes and 0x02 with 5
    // digits, which land at positions 14 to 18.
    std::vector<uint8_t> mdmf{0x80, 0x11, 0x01, 8};
    mdmf.insert(mdmf.end(), date.begin(), date.end());
    mdmf.insert(mdmf.end(), {0x02, 5, '1', '2', '3', '4', '5', 0x00});
    // A length byte of 8 ends the message at position 9, before any digit position.
    std::vector<uint8_t> single8{0x04, 0x08};
    single8.insert(single8.end(), date.begin(), date.end());

    // Worked cases: with length 15 only positions 10 to 14 are read, giving five digits; 0x3A and
    // 0x2B render 10 and 11, giving "1011"; the multiple layout read to 17 keeps positions 14 to
    // 16, giving "123".
    const std::vector<DecodeCase> cases{
        {"single format, byte 1 = 0x12: positions 10 to 19", withDigits(single18, "13800138000XX"), 23,
         "1380013800" /* ten positions */},
        {"single format read only up to position 14", withDigits(single18, "13800138000XX"), 15, "13800"},
        {"multiple format: date then number", mdmf, 25, "12345"},
        {"multiple format walk ends at the counted extent", mdmf, 12, ""},
        {"single format shorter than a number", withDigits(single8, "1"), 11, ""},
        {"number bytes render their low four bits",
         {0x04, 0x0A, 0, 0, 0, 0, 0, 0, 0, 0, 0x3A, 0x2B},
         12,
         "1011"},
        {"multiple format number cut where the read ended", mdmf, 17, "123"},
        {"parameter 0x02 with length 0 carries nothing", {0x80, 4, 0x02, 0, 0x07, 0}, 6, ""},
        {"unknown message type", withDigits({0x82, 0x12}, "1234567890"), 12, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeCallerId(bufferOf(c.message), c.length), c.number);
    }
}

TEST(CallerIdDecoding, NothingIsReadPastTheBuffer) {
    CidBuffer single{};
    single.fill('7');
    single[0] = 0x04;
    single[1] = 0xFF;
    // Positions 10 to 255: the last position the length byte names lies outside and is left out.
    EXPECT_EQ(decodeCallerId(single, 100000), std::string(246, '7'));
    EXPECT_EQ(decodeCallerId(single, -5), "");

    CidBuffer multiple{};
    multiple[0] = 0x80;
    // A number parameter at position 250 claims 200 bytes, but only positions 252 to 255 exist, so
    // four digits come out.
    multiple[250] = 0x02;
    multiple[251] = 200;
    for (size_t i = 252; i < multiple.size(); ++i) {
        multiple[i] = '1';
    }
    EXPECT_EQ(decodeCallerId(multiple, 100000), "1111");
    EXPECT_EQ(decodeCallerId(multiple, -5), "");
}

// Reads through the simulator's box model, exchange by exchange.
CallerIdBlocks readFromBox(sim::SimBox& box) {
    return readCallerIdBlocks([&box](const Request& request, Reply& reply) {
        bool switched = false;
        const auto answer = box.handle(request, sim::Clock::now(), switched);
        if (!answer) {
            return false;
        }
        reply = *answer;
        return true;
    });
}

// Each prefix of 1 to 26 digits, in both layouts, must come through the block read and decode
// unchanged.
TEST(CallerIdBlocks, NumbersOfEveryLengthComeThroughTheBox) {
    const std::string digits = "13800138000123456789012345";
    for (size_t size = 1; size <= digits.size(); ++size) {
        const std::string number = digits.substr(0, size);
        for (const auto form : {sim::NumberForm::Single, sim::NumberForm::Multiple}) {
            SCOPED_TRACE(number + (form == sim::NumberForm::Single ? " single" : " multiple"));
            sim::SimBox box(1, sim::BoxKind::Ez);
            box.deliver(number, form);
            const CallerIdBlocks read = readFromBox(box);
            EXPECT_EQ(decodeCallerId(read.buffer, read.length), number);
        }
    }
}

TEST(CallerIdBlocks, OnlyTheBlocksThatWereReadAreDecoded) {
    struct Case {
        const char* name;
        std::string number;
        sim::NumberForm form;
        int answeredBlocks;  // -1: the box answers every block
        std::string decoded;
    };
    const std::string sixty = "138001380001234567890123456789012345678901234567890123456789";
    const std::vector<Case> cases{
        // 71 bytes, of which ten blocks reach 59: the number stops at position 58, without zeros after it.
        {"single format longer than ten blocks", sixty, sim::NumberForm::Single, -1, sixty.substr(0, 49)},
        {"single format, box silent after three blocks", "13800138000123456789", sim::NumberForm::Single, 3,
         "1380013"},
        {"multiple format, box silent after three blocks", "13800138000123456789", sim::NumberForm::Multiple,
         3, "138"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::SimBox box(1, sim::BoxKind::Ez);
        box.deliver(c.number, c.form);
        // Three answered blocks, at offsets 0, 5 and 11, reach position 16: the single layout
        // keeps positions 10 to 16, seven digits, and the multiple layout, whose digits start at
        // 14, keeps three.
        if (c.answeredBlocks >= 0) {
            box.failAfter(c.answeredBlocks);
        }
        const CallerIdBlocks read = readFromBox(box);
        EXPECT_EQ(decodeCallerId(read.buffer, read.length), c.decoded);
    }
}

TEST(CallerIdBlocks, BoxAnswersFromTheOffsetAsked) {
    sim::SimBox box(1, sim::BoxKind::Ez);
    box.deliver("13800138000", sim::NumberForm::Single);
    bool switched = false;
    const auto first =
        box.handle(makeRequest(cmd::kCallerId, packOffsetCount(0, 6)), sim::Clock::now(), switched);
    ASSERT_TRUE(first);
    // Asking again from the start, not from where the box stopped, gives the first block again.
    const auto again =
        box.handle(makeRequest(cmd::kCallerId, packOffsetCount(0, 6)), sim::Clock::now(), switched);
    EXPECT_EQ(again, first);
    const auto skipped =
        box.handle(makeRequest(cmd::kCallerId, packOffsetCount(3, 6)), sim::Clock::now(), switched);
    ASSERT_TRUE(skipped);
    // Message bytes 3 to 8 are the date "12121200" from its second character on.
    EXPECT_EQ(std::string(skipped->begin() + 2, skipped->end()), "212120");
    EXPECT_EQ((*skipped)[1], 9);
}

// The byte after the command packs the offset in its upper five bits and the count field in its
// low three: 0x2e is 5 × 8 + 6 and 0xbb is 23 × 8 + 3.
TEST(CallerIdBlocks, RequestsCarryOffsetAndCountField) {
    sim::SimBox box(1, sim::BoxKind::Ez);
    box.deliver("13800138000", sim::NumberForm::Multiple);  // 26 bytes
    readFromBox(box);
    // Offsets 0, 5, 11, 17, then 23 with the count field (26 mod 6) + 1 = 3.
    EXPECT_EQ(box.requests(), (std::vector<std::string>{"01 06 00 00", "01 2e 00 00", "01 5e 00 00",
                                                        "01 8e 00 00", "01 bb 00 00"}));
}

// A reply the reader takes as no data, or a failed exchange, ends the read after one exchange with
// length 0.
TEST(CallerIdBlocks, ReadStopsAtNoDataAtFailureAndAfterTenBlocks) {
    int exchanges = 0;
    const auto noData = readCallerIdBlocks([&](const Request&, Reply& reply) {
        ++exchanges;
        reply = {0x81, 0x65};
        return true;
    });
    EXPECT_EQ(exchanges, 1);
    EXPECT_EQ(noData.length, 0);

    exchanges = 0;
    const auto failed = readCallerIdBlocks([&](const Request&, Reply&) {
        ++exchanges;
        return false;
    });
    EXPECT_EQ(exchanges, 1);
    EXPECT_EQ(failed.length, 0);

    // A box that keeps answering "more to come" at the same offset is left after ten blocks.
    exchanges = 0;
    const auto endless = readCallerIdBlocks([&](const Request&, Reply& reply) {
        ++exchanges;
        reply = {0x81, 0x05, 0xFF, 0x80, 0, 0, 0, 0};
        return true;
    });
    EXPECT_EQ(exchanges, 10);
    // Even with every block saying more is coming, the reported length stays within the buffer.
    EXPECT_LE(endless.length, static_cast<int>(kCidBufferSize));
}

}  // namespace
}  // namespace halvic
