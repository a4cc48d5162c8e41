/*
 * Checks socket addresses and sockets against fixed expectations. The address tests go from strict
 * text checks to setters and constructors, and look at the stored bytes as well as the values,
 * with a failed setter expected to leave the old value. The socket tests use real system sockets
 * on the loopback interface, in one thread, so the order of listen, connect and accept matters
 * there.
 */
#include "cNetAddr.h"
#include "cSocket.h"

#include "platform/socket.h"

#include <gtest/gtest.h>

using namespace Engine;

TEST(NetAddress, DottedAddressTable)
{
    struct sCase {
        const char* text;
        bool dotted;
    };
    const sCase cases[] = {{"10.0.0.1", true},    {"127.0.0.1", true},  {"10.0.0.1:80", false},
                           {"localhost", false},  {"", false},          {"255.255.255.255", false},
                           {"10.0.0.256", false}, {"10.0.0.1 ", false}, {"-1.0.0.1", false}};
    for (const auto& c : cases)
        EXPECT_EQ(cNetAddrIn::isDottedAddress(c.text), c.dotted) << c.text;
}

TEST(NetAddress, DottedAddressWithPortTable)
{
    struct sCase {
        const char* text;
        bool accepted;
    };
    // The port is required, in digits, from 0 to 65535. The twenty-digit one is larger than 64
    // bits can hold, so it shows that an overflow is not wrapped into a valid port.
    const sCase cases[] = {{"10.0.0.1:65535", true}, {"10.0.0.1:0", true},      {"10.0.0.1:65536", false},
                           {"10.0.0.1:", false},     {"10.0.0.1:http", false},  {"10.0.0.1", false},
                           {":80", false},           {"host:80", false},        {"10.0.0.1:99999999999999999999", false},
                           {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(cNetAddrIn::isDottedAddressWithPort(c.text), c.accepted) << c.text;
}

TEST(NetAddress, ServicesAndPorts)
{
    // A new address has port 0 and all address bits set; 16 is the size of an IPv4 socket address
    // structure.
    cNetAddrIn address;
    EXPECT_EQ(address.getPort(), 0);
    EXPECT_EQ(address.getAddressValue(), 0xFFFFFFFFu);
    EXPECT_EQ(address.getLength(), 16);

    ASSERT_TRUE(address.setService("80"));
    EXPECT_EQ(address.getPort(), 80);
    // The port is stored in network byte order at offset 2: 80 is 0x0050, so the high byte 0x00
    // comes first.
    EXPECT_EQ(address.bytes()[2], 0x00);
    EXPECT_EQ(address.bytes()[3], 0x50);

    // Not a number: the service database decides, which knows no "-5".
    EXPECT_FALSE(address.setService("-5"));
    // A failed call leaves the port as it was.
    EXPECT_EQ(address.getPort(), 80);
    EXPECT_FALSE(address.setService("70000x"));
    EXPECT_FALSE(address.setService(""));
    // An empty service is accepted only when a protocol is named, and then sets port 0 in place of
    // the 80 from before.
    EXPECT_TRUE(address.setService("", "tcp"));
    EXPECT_EQ(address.getPort(), 0);
    EXPECT_TRUE(address.setService("65535"));
    EXPECT_EQ(address.getPort(), 65535);
}

TEST(NetAddress, AddressSetters)
{
    // The number is given in host order and stored in network order, so the first address byte, at
    // offset 4, is 0x7F = 127.
    cNetAddrIn address(0x7F000001u, 8080);
    EXPECT_EQ(address.toString(), "127.0.0.1");
    EXPECT_EQ(address.bytes()[4], 127);
    EXPECT_EQ(address.getPort(), 8080);

    EXPECT_TRUE(address.setAddress(""));
    EXPECT_EQ(address.getAddressValue(), 0xFFFFFFFFu);
    EXPECT_TRUE(address.setAddress("10.1.2.3"));
    EXPECT_EQ(address.getAddressValue(), 0x0A010203u);
    EXPECT_FALSE(address.setAddress("example.invalid"));
    EXPECT_EQ(address.getAddressValue(), 0x0A010203u);

    EXPECT_TRUE(address.parseAddressWithPort("192.168.1.2:4000"));
    EXPECT_EQ(address.toString(), "192.168.1.2");
    EXPECT_EQ(address.getPort(), 4000);
    EXPECT_FALSE(address.parseAddressWithPort("192.168.1.2:http"));

    // A name with a byte above 127 fails before any lookup.
    EXPECT_FALSE(address.resolveHost("h\xC3\xA9llo"));
    EXPECT_FALSE(isAsciiText("h\xC3\xA9llo"));
    EXPECT_TRUE(isAsciiText("hello"));
    EXPECT_TRUE(address.resolveHost("127.0.0.1"));
    EXPECT_EQ(address.toString(), "127.0.0.1");

    EXPECT_TRUE(address.setAddressAndPort("10.0.0.9", 7));
    EXPECT_EQ(address.getPort(), 7);
    // The address part is valid, so it is the unknown service that fails the call. The copy taken
    // next still reads 10.0.0.9.
    EXPECT_FALSE(address.setAddressAndService("10.0.0.9", "no-such-service-here"));

    cNetAddrIn copy = address;
    EXPECT_EQ(copy.toString(), "10.0.0.9");
    EXPECT_EQ(copy.data(), copy.bytes());
}

TEST(NetAddress, TextConstructorsRefuseOtherText)
{
    // Turns a constructor's outcome into text: the message it throws, or "none". Only a thrown C
    // string is caught, so an exception of another type would fail the test.
    auto construct = [](auto... args) {
        try {
            cNetAddrIn address(args...);
            return std::string("none");
        } catch (const char* message) {
            return std::string(message);
        }
    };
    // Constructors cannot return false, so they throw where the setters refuse. A host name is
    // refused even with a good port, as no lookup is made here.
    EXPECT_EQ(construct(std::string("localhost"), static_cast<unsigned short>(80)),
              "0 == EDefaultAddress for cNetAddrIn");
    EXPECT_EQ(construct(std::string("10.0.0.1:http")), "0 == EDefaultAddress for cNetAddrIn");
    EXPECT_EQ(construct(std::string("10.0.0.1"), static_cast<unsigned short>(80)), "none");
    EXPECT_EQ(cNetAddrIn(std::string("10.0.0.1:81")).getPort(), 81);
}

TEST(Socket, ErrorsAreRecorded)
{
    cSocket socket(platform::kAfInet, platform::kSockStream, 0);
    ASSERT_TRUE(socket.isValid());
    EXPECT_EQ(socket.getLastError(), 0);
    EXPECT_TRUE(socket.setReuseAddress(1));
    // Compared with zero and not with 1, because systems may report a set option as another
    // non-zero value.
    EXPECT_NE(socket.getReuseAddress(), 0);
    EXPECT_GT(socket.getReceiveBufferSize(), 0);
    // Here 0 means success, unlike the setters that answer true.
    EXPECT_EQ(socket.setSendBufferSize(65536), 0);
    // Not connected: shutdown fails with the not-connected code.
    EXPECT_FALSE(socket.shutdown(platform::kShutdownBoth));
    EXPECT_EQ(socket.getLastError(), platform::kSockErrNotConnected);
    // The copy holds the same handle number and not a duplicate of the socket. Closing the
    // original resets only the original's number, so the copy is left with one that no longer
    // works.
    cSocket copy = socket;
    EXPECT_TRUE(socket.close());
    EXPECT_EQ(socket.getHandle(), -1);
    // The handle is gone: closing the copy fails, and still leaves -1.
    EXPECT_FALSE(copy.close());
    EXPECT_EQ(copy.getHandle(), -1);
    EXPECT_NE(copy.getLastError(), 0);
    EXPECT_FALSE(copy.shutdown(platform::kShutdownBoth));
    EXPECT_NE(copy.getLastError(), 0);
    // Forgetting the handle also clears the recorded error.
    copy.invalidate();
    EXPECT_EQ(copy.getLastError(), 0);
}

TEST(Socket, LoopbackConnectionAndReadiness)
{
    cSocket listener(platform::kAfInet, platform::kSockStream, 0);
    // Port 0 lets the system pick a free port, so the test cannot clash with a running service;
    // the chosen one is read back through getSockName.
    cNetAddrIn any(0x7F000001u, 0);
    ASSERT_TRUE(listener.bind(any));
    ASSERT_TRUE(listener.listen(1));
    cNetAddrIn bound;
    ASSERT_TRUE(listener.getSockName(bound));
    EXPECT_EQ(bound.toString(), "127.0.0.1");
    EXPECT_NE(bound.getPort(), 0);

    cSocket client(platform::kAfInet, platform::kSockStream, 0);
    // Without this, connect could wait. Now it may finish at once or report that it would block,
    // and both are accepted.
    ASSERT_TRUE(client.setNonBlocking(1));
    bool connected = client.connect(bound);
    if (!connected) {
        EXPECT_EQ(client.getLastError(), platform::kSockErrWouldBlock);
    }
    cNetAddrIn peer;
    // The listener still blocks, so accept waits for the connection begun above.
    cSocket server = listener.accept(peer);
    ASSERT_TRUE(server.isValid());
    EXPECT_EQ(server.getLastError(), 0);
    EXPECT_EQ(peer.toString(), "127.0.0.1");
    // A connect in progress is complete once the socket can be written to.
    EXPECT_TRUE(client.isWritable(0, 1));

    EXPECT_FALSE(server.isReadable());
    char byte = 0;
    // Nothing has been sent yet, and only the client is non-blocking; the same call on the server
    // would wait forever.
    EXPECT_EQ(client.receive(&byte, 1, 0), -1);
    EXPECT_EQ(client.getLastError(), platform::kSockErrWouldBlock);

    ASSERT_TRUE(client.sendAll("ping", 4, 0));
    char text[4] = {};
    ASSERT_TRUE(server.receiveAll(text, 4, 0));
    EXPECT_EQ(std::string(text, 4), "ping");
    // Starts at 99 so that a 0 afterwards shows the value was really written.
    unsigned long pending = 99;
    EXPECT_TRUE(server.ioctl(cSocket::kIoctlPendingBytes, &pending));
    EXPECT_EQ(pending, 0u);

    unsigned micro = 0, seconds = 0;
    EXPECT_FALSE(server.waitReadable(micro, seconds)); // zero wait, nothing there
    ASSERT_TRUE(client.sendAll("x", 1, 0));
    micro = 0;
    seconds = 5;
    EXPECT_TRUE(server.waitReadable(micro, seconds));
    // Bit 0 stands for readable. The byte sent above is deliberately not read, so it still counts
    // here.
    EXPECT_TRUE(server.getReadiness(0, 0) & 1);

    // Sending to a peer that is gone fails with a reset, never with SIGPIPE.
    server.close();
    // The result is not checked: the system may still accept these bytes before it learns that the
    // peer is gone. The loop below therefore repeats the send until the reset has arrived.
    client.sendAll("abc", 3, 0);
    bool failed = false;
    for (int i = 0; i < 100 && !failed; ++i)
        failed = client.send("abc", 3, 0) < 0;
    EXPECT_TRUE(failed);
    EXPECT_EQ(client.getLastError(), platform::kSockErrConnReset);
    client.close();
    listener.close();
}
