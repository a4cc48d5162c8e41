/*
 * Holds an IPv4 address and port as the raw bytes of a socket address: family in bytes 0 and 1,
 * port in 2 and 3, address in 4 to 7, with port and address in network byte order. Setters taking
 * numbers split them into bytes, while results of platform lookups are already in network order
 * and are copied as they are. Dotted text is checked for its character set before it is parsed.
 * The constructors from text throw a string on bad input, whereas the setters return false.
 */
#include "cNetAddr.h"

#include "platform/socket.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace Engine {

namespace {

constexpr const char* kBadAddress = "0 == EDefaultAddress for cNetAddrIn";

bool onlyOf(const std::string& text, const char* allowed)
{
    return text.find_first_not_of(allowed) == std::string::npos;
}

// A whole decimal number with nothing left over, or false.
bool wholeNumber(const std::string& text, long& value)
{
    if (text.empty())
        return false;
    // strtol sets errno on overflow but does not clear it, so an old error must be wiped first.
    errno = 0;
    char* end = nullptr;
    value = strtol(text.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0';
}

} // namespace

bool isAsciiText(const std::string& text)
{
    // Read as unsigned, because a signed char would hold bytes above 127 as negative numbers and
    // let them pass.
    for (unsigned char c : text)
        if (c > 127)
            return false;
    return true;
}

cNetAddrIn::cNetAddrIn()
{
    m_data = m_storage;
    m_length = 16;
    m_storage[0] = platform::kAfInet & 0xFF; // little-endian family field
    m_storage[1] = 0;
    setAddressValue(0xFFFFFFFFu);
}

cNetAddrIn::cNetAddrIn(uint32_t address, uint16_t port) : cNetAddrIn()
{
    setAddressValue(address);
    setPort(port);
}

cNetAddrIn::cNetAddrIn(const std::string& host, unsigned short port) : cNetAddrIn()
{
    // isDottedAddress goes first because setAddress accepts an empty string and stores all ones,
    // which is refused here.
    if (!isDottedAddress(host) || !setAddress(host))
        throw kBadAddress;
    setPort(port);
}

cNetAddrIn::cNetAddrIn(const std::string& text) : cNetAddrIn()
{
    if (!parseAddressWithPort(text))
        throw kBadAddress;
}

cNetAddrIn::cNetAddrIn(const cNetAddrIn& other) : cNetAddr()
{
    memcpy(m_storage, other.m_storage, sizeof m_storage);
    // m_data must point at this object's own bytes; copying the pointer would tie it to the
    // lifetime of other.
    m_data = m_storage;
    m_length = other.m_length;
}

cNetAddrIn& cNetAddrIn::operator=(const cNetAddrIn& other)
{
    memcpy(m_storage, other.m_storage, sizeof m_storage);
    m_data = m_storage;
    m_length = other.m_length;
    return *this;
}

void cNetAddrIn::setPort(uint16_t port)
{
    // Port 8080 is 0x1F90, so byte 2 gets 0x1F and byte 3 gets 0x90 whatever the host's byte
    // order.
    m_storage[2] = static_cast<unsigned char>(port >> 8);
    m_storage[3] = static_cast<unsigned char>(port & 0xFF);
}

uint16_t cNetAddrIn::getPort() const
{
    return static_cast<uint16_t>((m_storage[2] << 8) | m_storage[3]);
}

void cNetAddrIn::setAddressValue(uint32_t address)
{
    // The highest byte goes first: 0x01020304 is stored as 1, 2, 3, 4.
    m_storage[4] = static_cast<unsigned char>(address >> 24);
    m_storage[5] = static_cast<unsigned char>(address >> 16);
    m_storage[6] = static_cast<unsigned char>(address >> 8);
    m_storage[7] = static_cast<unsigned char>(address);
}

uint32_t cNetAddrIn::getAddressValue() const
{
    return (uint32_t(m_storage[4]) << 24) | (uint32_t(m_storage[5]) << 16) | (uint32_t(m_storage[6]) << 8) |
           uint32_t(m_storage[7]);
}

std::string cNetAddrIn::toString() const
{
    uint32_t networkOrder = 0;
    memcpy(&networkOrder, m_storage + 4, 4);
    return platform::formatDottedAddress(networkOrder);
}

bool cNetAddrIn::isDottedAddress(const std::string& text)
{
    uint32_t value = 0;
    return !text.empty() && onlyOf(text, "0123456789.") && platform::parseDottedAddress(text.c_str(), value);
}

bool cNetAddrIn::isDottedAddressWithPort(const std::string& text)
{
    if (text.empty() || !onlyOf(text, "0123456789.:"))
        return false;
    size_t colon = text.find(':');
    if (colon == std::string::npos || colon + 1 == text.size())
        return false;
    const std::string port = text.substr(colon + 1);
    // Also refuses a second colon, since port runs to the end of the text.
    if (!onlyOf(port, "0123456789"))
        return false;
    errno = 0;
    char* end = nullptr;
    unsigned long value = strtoul(port.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value > 65535)
        return false;
    uint32_t address = 0;
    return platform::parseDottedAddress(text.substr(0, colon).c_str(), address);
}

bool cNetAddrIn::setAddress(const std::string& text)
{
    // No text means the default address, all ones, and counts as success.
    if (text.empty()) {
        setAddressValue(0xFFFFFFFFu);
        return true;
    }
    uint32_t networkOrder = 0;
    if (!isDottedAddress(text) || !platform::parseDottedAddress(text.c_str(), networkOrder))
        return false;
    memcpy(m_storage + 4, &networkOrder, 4);
    return true;
}

bool cNetAddrIn::setServiceWith(const std::string& text, const char* protocol)
{
    long value = 0;
    // The cast turns a negative number into a huge one, so "-1" fails the range test and goes on
    // to the name lookup.
    if (wholeNumber(text, value) && static_cast<unsigned long>(value) <= 65535) {
        setPort(static_cast<uint16_t>(value));
        return true;
    }
    uint16_t networkOrder = 0;
    if (!isAsciiText(text) || !platform::lookupService(text.c_str(), protocol, networkOrder))
        return false;
    memcpy(m_storage + 2, &networkOrder, 2);
    return true;
}

bool cNetAddrIn::setService(const std::string& text)
{
    if (text.empty())
        return false;
    return setServiceWith(text, nullptr);
}

bool cNetAddrIn::setService(const std::string& text, const std::string& protocol)
{
    // Unlike the overload without a protocol, empty text is accepted here and sets port 0.
    if (text.empty()) {
        setPort(0);
        return true;
    }
    return setServiceWith(text, protocol.c_str());
}

bool cNetAddrIn::resolveHost(const std::string& name)
{
    if (name.empty() || !isAsciiText(name))
        return false;
    uint32_t networkOrder = 0;
    if (!platform::lookupHost(name.c_str(), networkOrder))
        return false;
    memcpy(m_storage + 4, &networkOrder, 4);
    return true;
}

bool cNetAddrIn::setAddressAndService(const std::string& address, const std::string& service)
{
    // The service is set first, so a bad address returns false with the new port already stored.
    return setService(service) && setAddress(address);
}

bool cNetAddrIn::setAddressAndPort(const std::string& address, uint16_t port)
{
    setPort(port);
    return setAddress(address);
}

bool cNetAddrIn::setHostAndService(const std::string& host, const std::string& service)
{
    // Here the host goes first: if the service then fails, the new address stays.
    return resolveHost(host) && setService(service);
}

bool cNetAddrIn::setHostAndPort(const std::string& host, uint16_t port)
{
    setPort(port);
    return resolveHost(host);
}

bool cNetAddrIn::parseHostWithService(const std::string& text)
{
    size_t colon = text.find(':');
    if (colon == std::string::npos || colon + 1 == text.size())
        return false;
    // The service is set before the slower host lookup, so a failed lookup leaves the new port in
    // place.
    if (!setService(text.substr(colon + 1)))
        return false;
    return resolveHost(text.substr(0, colon));
}

bool cNetAddrIn::parseAddressWithPort(const std::string& text)
{
    if (!isDottedAddressWithPort(text))
        return false;
    size_t colon = text.find(':');
    if (!setAddress(text.substr(0, colon)))
        return false;
    return setService(text.substr(colon + 1));
}

} // namespace Engine
