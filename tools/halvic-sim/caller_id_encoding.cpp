/*
 * Builds the two on-hook caller-ID message layouts around a fixed date-time and the given number,
 * and passes both through finish.
 */
#include "caller_id_encoding.h"

namespace halvic::sim {

namespace {
const std::string kDateTime = "12121200";  // month, day, hour, minute

// Byte 1 becomes the count of bytes after the first two, and the appended byte makes all bytes sum
// to zero modulo 256; e.g. a three-digit single message has 13 bytes, so byte 1 is 11.
void finish(std::vector<uint8_t>& message) {
    message[1] = static_cast<uint8_t>(message.size() - 2);
    uint8_t sum = 0;
    for (const uint8_t byte : message) {
        sum = static_cast<uint8_t>(sum + byte);
    }
    message.push_back(static_cast<uint8_t>(-sum));
}
}  // namespace

std::vector<uint8_t> singleDataMessage(const std::string& number) {
    std::vector<uint8_t> message{0x04, 0};
    message.insert(message.end(), kDateTime.begin(), kDateTime.end());
    message.insert(message.end(), number.begin(), number.end());
    finish(message);
    return message;
}

std::vector<uint8_t> multipleDataMessage(const std::string& number) {
    std::vector<uint8_t> message{0x80, 0, 0x01, static_cast<uint8_t>(kDateTime.size())};
    message.insert(message.end(), kDateTime.begin(), kDateTime.end());
    message.push_back(0x02);
    message.push_back(static_cast<uint8_t>(number.size()));
    message.insert(message.end(), number.begin(), number.end());
    finish(message);
    return message;
}

}  // namespace halvic::sim
