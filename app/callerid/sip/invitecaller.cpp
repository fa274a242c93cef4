/*
 * Finds the caller of a SIP INVITE from the re library's parsed message and passes his user part
 * to CallerNumber::fromUserPart. The identity headers are tried in a fixed order. A header that is
 * missing, cannot be decoded or has another scheme falls through to the next one. When none gives
 * a user, the empty text makes a withheld caller. CallerOfRawMessage first decodes raw bytes into
 * a message, then takes the same path.
 */
#include "callerid/sip/invitecaller.h"

#include <memory>

#include "callerid/sip/relib.h"

namespace {

bool isScheme(const pl& scheme, const char* name) {
    return pl_strcasecmp(&scheme, name) == 0;
}

// The user part with its %-escapes undone, as UTF-8.
QString unescapedUser(const pl& user) {
    char* text = nullptr;
    // If unescaping fails, the user part is used as it stands, %-escapes and all.
    if (re_sdprintf(&text, "%H", uri_user_unescape, &user) != 0 || !text)
        return PlText(user);
    const QString result = QString::fromUtf8(text);
    mem_deref(text);
    return result;
}

// The address's number, or nothing when it is not an address of a caller.
std::optional<QString> userOf(const uri& address) {
    if (isScheme(address.scheme, "tel"))
        return PlText(address.host);
    if (isScheme(address.scheme, "sip") || isScheme(address.scheme, "sips"))
        return unescapedUser(address.user);
    return std::nullopt;
}

std::optional<QString> identityIn(const sip_hdr* header) {
    if (!header)
        return std::nullopt;
    sip_addr address{};
    if (sip_addr_decode(&address, &header->val) != 0)
        return std::nullopt;
    return userOf(address.uri);
}

}  // namespace

CallerNumber CallerOfInvite(const sip_msg& msg, const NumberHabits& habits) {
    std::optional<QString> user = identityIn(sip_msg_hdr(&msg, SIP_HDR_P_ASSERTED_IDENTITY));
    if (!user)
        user = identityIn(sip_msg_xhdr(&msg, "Remote-Party-ID"));
    // From is the last resort. A From of another scheme also yields no user.
    if (!user)
        user = userOf(msg.from.uri);
    return CallerNumber::fromUserPart(user.value_or(QString()), habits);
}

std::optional<CallerNumber> CallerOfRawMessage(const QByteArray& bytes, const NumberHabits& habits) {
    const std::unique_ptr<mbuf, MemRelease> buffer(mbuf_alloc(size_t(bytes.size()) + 1));
    if (!buffer || mbuf_write_mem(buffer.get(), reinterpret_cast<const uint8_t*>(bytes.constData()),
                                  size_t(bytes.size())) != 0)
        return std::nullopt;
    // The write left the position at the end of the data, and decoding reads from the position.
    buffer->pos = 0;
    sip_msg* decoded = nullptr;
    if (sip_msg_decode(&decoded, buffer.get()) != 0 || !decoded)
        return std::nullopt;
    const std::unique_ptr<sip_msg, MemRelease> msg(decoded);
    return CallerOfInvite(*msg, habits);
}
