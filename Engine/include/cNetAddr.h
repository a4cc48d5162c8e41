#pragma once

#include <cstdint>
#include <string>

namespace Engine {

// A socket address of any family: the address bytes and their length.
class cNetAddr {
public:
    virtual ~cNetAddr() = default;
    // Restores the length to the full storage size; called before any call
    // that fills the address.
    virtual void resetSize() = 0;

    void setLength(int length) { m_length = length; }
    int getLength() const { return m_length; }
    void* data() { return m_data; }
    const void* data() const { return m_data; }

protected:
    void* m_data = nullptr;
    int m_length = 0;
};

// An IPv4 address and port, kept in the 16-byte wire form (family, port and
// address in network order, 8 bytes of padding). Setters answer false and
// leave what they did not reach unchanged.
class cNetAddrIn : public cNetAddr {
public:
    // Port 0, address 255.255.255.255 (no address).
    cNetAddrIn();
    // Host byte order.
    cNetAddrIn(uint32_t address, uint16_t port);
    // Throw the C string "0 == EDefaultAddress for cNetAddrIn" unless host is
    // dotted text (and text is dotted text with a port).
    cNetAddrIn(const std::string& host, unsigned short port);
    explicit cNetAddrIn(const std::string& text);
    cNetAddrIn(const cNetAddrIn& other);
    cNetAddrIn& operator=(const cNetAddrIn& other);

    void resetSize() override { m_length = 16; }

    // Empty text sets 255.255.255.255.
    bool setAddress(const std::string& text);
    // A decimal port or a service name; the two-argument form takes empty
    // text as port 0.
    bool setService(const std::string& text);
    bool setService(const std::string& text, const std::string& protocol);
    // Fails without a lookup for a name with a byte above 127.
    bool resolveHost(const std::string& name);

    void setPort(uint16_t port);
    uint16_t getPort() const;
    void setAddressValue(uint32_t address);
    uint32_t getAddressValue() const;
    std::string toString() const;

    bool setAddressAndService(const std::string& address, const std::string& service);
    bool setAddressAndPort(const std::string& address, uint16_t port);
    bool setHostAndService(const std::string& host, const std::string& service);
    bool setHostAndPort(const std::string& host, uint16_t port);
    bool parseHostWithService(const std::string& text);
    bool parseAddressWithPort(const std::string& text);

    static bool isDottedAddress(const std::string& text);
    static bool isDottedAddressWithPort(const std::string& text);

    // The raw 16 bytes as sent to the socket calls.
    const unsigned char* bytes() const { return m_storage; }

private:
    bool setServiceWith(const std::string& text, const char* protocol);

    unsigned char m_storage[16] = {};
};

// No byte above 127.
bool isAsciiText(const std::string& text);

} // namespace Engine
