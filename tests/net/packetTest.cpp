/*
 * Checks the receiving and sending packets over a connected socket pair, where a message is a
 * two-byte length, low byte first, followed by that many bytes. Receive tests write raw bytes at
 * the far end and step receive, which gives 0 while the message is unfinished, 1 when it is
 * complete and -1 when it has failed. Send tests fill a buffer, flush it and read the raw bytes
 * back. The sender adds no length by itself: a test reserves the two bytes, fills the body and
 * seeks back to write the size. The remaining tests check that lengths and positions beyond the
 * data leave the caller's values alone.
 */
#include "cSockRecvPacket.h"
#include "cSockSendPacket.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

using namespace Engine;

namespace {

// A connected pair: the packets use one end (non-blocking), the test writes
// and reads the other with plain calls.
class Packets : public ::testing::Test {
protected:
    void SetUp() override
    {
        int ends[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        m_mine = cSocket::adopt(ends[0]);
        // Lets receive return 0 when nothing has come; on a blocking socket the single-threaded
        // test would hang. The peer's end stays blocking.
        m_mine.setNonBlocking(1);
        m_peer = ends[1];
    }
    void TearDown() override
    {
        if (m_mine.isValid())
            m_mine.close();
        // A test may have closed this end already through peerClose, which sets it to -1 so that
        // it is not closed twice.
        if (m_peer >= 0)
            close(m_peer);
    }

    // Blocks when the pair's buffer is full, and the reader is this same thread, so a caller must
    // not write more at once than the pair can hold.
    void peerWrite(const std::string& bytes)
    {
        size_t sent = 0;
        while (sent < bytes.size()) {
            ssize_t n = ::send(m_peer, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            ASSERT_GT(n, 0);
            sent += size_t(n);
        }
    }
    // Blocks until count bytes have come. If the connection ends first, the result is shorter and
    // the caller's comparison fails.
    std::string peerRead(size_t count)
    {
        std::string bytes(count, '\0');
        size_t got = 0;
        while (got < count) {
            ssize_t n = ::recv(m_peer, bytes.data() + got, count - got, 0);
            if (n <= 0)
                break;
            got += size_t(n);
        }
        bytes.resize(got);
        return bytes;
    }
    void peerClose()
    {
        close(m_peer);
        m_peer = -1;
    }

    // Receive steps until the packet completes or fails (bounded).
    int receiveAll(cSockRecvPacket& packet)
    {
        // A return of 0 means the packet was still unfinished after all the steps, which the
        // callers' expectations of 1 or -1 catch.
        for (int i = 0; i < 100000; ++i) {
            int result = packet.receive();
            if (result != 0)
                return result;
        }
        return 0;
    }

    cSocket m_mine;
    int m_peer = -1;
};

} // namespace

TEST_F(Packets, LengthPrefixedBodyCompletes)
{
    cSockRecvPacket packet;
    packet.setSocket(&m_mine);
    EXPECT_EQ(packet.receive(), 0); // nothing yet
    // The length 7 is given because the zero byte would otherwise end the string after one
    // character.
    peerWrite(std::string("\x05\x00" "hello", 7));
    EXPECT_TRUE(packet.isReadable());
    EXPECT_EQ(receiveAll(packet), 1);
    EXPECT_EQ(packet.getLength(), 5u);
    EXPECT_EQ(packet.getState(), cSockRecvPacket::kComplete);
    char body[5];
    packet.serialize(body, 5);
    EXPECT_EQ(std::string(body, 5), "hello");
    // Reading the last of the five bytes is what takes the packet from complete to empty.
    EXPECT_EQ(packet.getState(), cSockRecvPacket::kEmpty);
    EXPECT_TRUE(packet.isEnd());
}

TEST_F(Packets, ByteByByteCompletesOnTheSeventhStep)
{
    cSockRecvPacket packet;
    packet.setSocket(&m_mine);
    // The literal is split because a hex escape takes in all the hex digits after it, and "abcde"
    // consists of nothing else.
    const std::string wire("\x05\x00" "abcde", 7);
    for (size_t i = 0; i < wire.size(); ++i) {
        peerWrite(wire.substr(i, 1));
        // Two prefix bytes and five of the body: the first six steps give 0 and the seventh gives
        // 1.
        EXPECT_EQ(packet.receive(), i + 1 == wire.size() ? 1 : 0) << i;
    }
    EXPECT_EQ(packet.getLength(), 5u);
}

TEST_F(Packets, LargestBodyIsAccepted)
{
    cSockRecvPacket packet;
    packet.setSocket(&m_mine);
    // The most a two-byte length can announce, 0xFFFF. The different first and last bytes make a
    // shifted or shortened body visible.
    std::string body(65535, 'z');
    body[0] = 'a';
    body[65534] = 'q';
    std::string wire("\xFF\xFF", 2);
    // Written in pieces: the pair's buffer need not hold it all at once.
    int result = 0;
    peerWrite(wire);
    for (size_t at = 0; at < body.size() && result == 0; at += 4096) {
        peerWrite(body.substr(at, 4096));
        // Empties the socket before the next piece is written, so that peerWrite does not block.
        // The 65535 bytes go as 15 pieces of 4096 and one of 4095.
        while ((result = packet.receive()) == 0 && packet.isReadable()) {
        }
    }
    EXPECT_EQ(result, 1);
    EXPECT_EQ(packet.getLength(), 65535u);
    EXPECT_EQ(packet.getBuffer().size(), 65535u);
    EXPECT_EQ(packet.getBuffer()[65534], 'q');
}

TEST_F(Packets, PeerClosing)
{
    {
        cSockRecvPacket packet;
        packet.setSocket(&m_mine);
        peerWrite(std::string("\x02\x00" "ok", 4));
        ASSERT_EQ(receiveAll(packet), 1);
        // Makes the packet ready for a new message, so the close below falls before any prefix
        // byte and not inside a message.
        packet.reset();
        // Closed between messages: an empty, complete packet.
        peerClose();
        EXPECT_EQ(receiveAll(packet), 1);
        EXPECT_EQ(packet.getLength(), 0u);
    }
}

TEST_F(Packets, PeerClosingInsideAMessageFailsIt)
{
    cSockRecvPacket packet;
    packet.setSocket(&m_mine);
    // The prefix announces 10 bytes but 3 follow, so the close cuts the message short. The length
    // then reads 0, not the 3 that came.
    peerWrite(std::string("\x0A\x00" "abc", 5));
    peerClose();
    EXPECT_EQ(receiveAll(packet), -1);
    EXPECT_NE(packet.getState(), cSockRecvPacket::kComplete);
    EXPECT_TRUE(packet.hasFailed());
    EXPECT_EQ(packet.getLength(), 0u);
}

TEST_F(Packets, PeerClosingInsideThePrefixFailsIt)
{
    cSockRecvPacket packet;
    packet.setSocket(&m_mine);
    // One byte of the prefix is enough to make the close a failure; with none, as in PeerClosing,
    // it is an empty message.
    peerWrite(std::string("\x0A", 1));
    peerClose();
    EXPECT_EQ(receiveAll(packet), -1);
}

TEST_F(Packets, SendBufferGrowsAndFlushesExactly)
{
    cSockSendPacket packet;
    packet.setSocket(&m_mine);
    EXPECT_EQ(packet.getBuffer().size(), 1024u);
    std::string data(1500, 'x');
    packet.serialize(data.data(), 1500);
    // Growing goes to the size needed plus 256: 1500 + 256 = 1756.
    EXPECT_EQ(packet.getBuffer().size(), 1756u);
    EXPECT_EQ(packet.getSize(), 1500u);
    EXPECT_TRUE(packet.isWritable());
    EXPECT_EQ(packet.flush(), 1);
    EXPECT_EQ(peerRead(1500), data);
    char extra;
    // Nothing may follow the 1500 bytes, so the unused 256 of the buffer were not sent.
    // MSG_DONTWAIT makes the empty socket return -1 at once.
    EXPECT_EQ(::recv(m_peer, &extra, 1, MSG_DONTWAIT), -1);

    packet.reset();
    EXPECT_EQ(packet.getBuffer().size(), 1024u);
    EXPECT_EQ(packet.getSize(), 0u);
    EXPECT_EQ(packet.flush(), 1); // nothing to send
}

TEST_F(Packets, SeekingBackOverwritesWithoutShrinking)
{
    // No socket is set: filling and seeking work on the buffer alone.
    cSockSendPacket packet;
    std::string data(100, 'a');
    packet.serialize(data.data(), 100);
    packet.seek(0);
    // The size less the two length bytes, as a sender would write it. It overwrites two of the 100
    // bytes, so the size stays and the position moves to 2.
    uint16_t length = 98;
    packet & length;
    EXPECT_EQ(packet.getSize(), 100u);
    EXPECT_EQ(packet.getPosition(), 2u);
    EXPECT_EQ(packet.getBuffer()[0], 98);
    // Seeking past the end enlarges the buffer to 5000 + 256 but does not count as data, so the
    // size is still 100.
    packet.seek(5000);
    EXPECT_EQ(packet.getBuffer().size(), 5256u);
    EXPECT_EQ(packet.getSize(), 100u);
}

TEST_F(Packets, FlushToAClosedPeerReportsTheLoss)
{
    cSockSendPacket packet;
    packet.setSocket(&m_mine);
    std::string data(64, 'a');
    packet.serialize(data.data(), 64);
    peerClose();
    // The loss has to come back as -1; a SIGPIPE from the send would end the test program instead.
    EXPECT_EQ(packet.flush(), -1);
}

TEST_F(Packets, ValuesRoundTrip)
{
    cSockSendPacket out;
    out.setSocket(&m_mine);
    // Holds the place of the length, which is not known until the values behind it are written.
    uint16_t prefix = 0;
    out & prefix;
    uint8_t flag = 0;
    int32_t number = -123456;
    float real = 2.5f;
    double precise = -0.125;
    int64_t big = 0x0102030405060708LL;
    bool yes = true;
    std::string text = "Quill";
    std::wstring wide = L"M\u00e4rz \u4e2d";
    std::string empty;
    struct sPair {
        int32_t x;
        int32_t y;
    } pair{3, -4};
    out & flag & number & real & precise & big & yes & text & wide & empty & pair;
    writeText(out, "tail");
    out & constRef(77u);
    // The length does not count its own two bytes. Seeking to 0 and writing it again replaces the
    // placeholder without adding to the size.
    prefix = static_cast<uint16_t>(out.getSize() - 2);
    out.seek(0);
    out & prefix;
    ASSERT_EQ(out.flush(), 1);

    // Relay what was sent back to our end as a received packet.
    std::string wire = peerRead(out.getSize());
    peerWrite(wire);
    cSockRecvPacket in;
    in.setSocket(&m_mine);
    ASSERT_EQ(receiveAll(in), 1);
    // The targets start with values other than the expected ones, such as 9 for 0 and "x" for an
    // empty string, so a read that does nothing is noticed.
    uint8_t flagIn = 9;
    int32_t numberIn = 0;
    float realIn = 0;
    double preciseIn = 0;
    int64_t bigIn = 0;
    bool yesIn = false;
    std::string textIn, emptyIn = "x";
    std::wstring wideIn;
    sPair pairIn{};
    char tail[5] = "....";
    uint32_t constant = 0;
    in & flagIn & numberIn & realIn & preciseIn & bigIn & yesIn & textIn & wideIn & emptyIn & pairIn & tail &
        constant;
    EXPECT_FALSE(in.hasFailed());
    EXPECT_EQ(flagIn, 0);
    EXPECT_EQ(numberIn, number);
    EXPECT_EQ(realIn, real);
    EXPECT_EQ(preciseIn, precise);
    EXPECT_EQ(bigIn, big);
    EXPECT_TRUE(yesIn);
    EXPECT_EQ(textIn, text);
    EXPECT_EQ(wideIn, wide);
    EXPECT_EQ(emptyIn, "");
    EXPECT_EQ(pairIn.x, 3);
    EXPECT_EQ(pairIn.y, -4);
    EXPECT_STREQ(tail, "tail");
    EXPECT_EQ(constant, 77u);
    // Each read must take exactly the bytes its write produced; one too many or too few would
    // shift the values after it or leave a rest here.
    EXPECT_TRUE(in.isEnd());
}

TEST_F(Packets, StringFromItsWireForm)
{
    cSockRecvPacket in;
    in.setSocket(&m_mine);
    // The body's 8 bytes are a four-byte length of 3, the text and one byte more. Reading the
    // string therefore stops at 4 + 3 = 7 and leaves the "!" alone.
    peerWrite(std::string("\x08\x00" "\x03\x00\x00\x00" "abc" "!", 10));
    ASSERT_EQ(receiveAll(in), 1);
    std::string text;
    in & text;
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(in.getPosition(), 7u);
    EXPECT_FALSE(in.hasFailed());
}

TEST_F(Packets, LengthsBeyondTheBodyAreRefused)
{
    cSockRecvPacket in;
    in.setSocket(&m_mine);
    // Announces 4 GB of text, and 1000 wide characters, with 3 bytes left.
    peerWrite(std::string("\x0E\x00" "\xFF\xFF\xFF\xFF" "abc" "\xE8\x03\x00\x00" "ab" "c", 16));
    ASSERT_EQ(receiveAll(in), 1);
    std::string text = "unchanged";
    in & text;
    EXPECT_TRUE(in.hasFailed());
    EXPECT_EQ(text, "unchanged");

    // Without clearing, the next check could pass on the failure left from this one.
    in.clearFailed();
    // The first length and its text take 4 + 3 bytes, so the second length, 0x03E8 or 1000, starts
    // at 7.
    in.seek(7);
    std::wstring wide = L"unchanged";
    in & wide;
    EXPECT_TRUE(in.hasFailed());
    EXPECT_EQ(wide, L"unchanged");

    // A scalar past the end is refused the same way.
    in.clearFailed();
    // One of the 14 bytes is left here, and the number needs four.
    in.seek(13);
    int32_t number = 42;
    in & number;
    EXPECT_TRUE(in.hasFailed());
    EXPECT_EQ(number, 42);
}

TEST_F(Packets, SeekingAnEmptyPacket)
{
    cSockRecvPacket in;
    // With no body there is no position to go to, so it stays at 0, and the read below leaves its
    // target as it was.
    in.seek(10);
    EXPECT_EQ(in.getPosition(), 0u);
    EXPECT_TRUE(in.isEnd());
    char byte = 'k';
    in.serialize(&byte, 1);
    EXPECT_EQ(byte, 'k');

    peerWrite(std::string("\x03\x00" "xyz", 5));
    in.setSocket(&m_mine);
    ASSERT_EQ(receiveAll(in), 1);
    in.seek(10);
    // A seek too far stops on the last byte, index 2 of "xyz", and not behind it.
    EXPECT_EQ(in.getPosition(), 2u);
    in.seek(1);
    EXPECT_EQ(in.getPosition(), 1u);
}

TEST_F(Packets, FinishTakesWhatArrived)
{
    cSockRecvPacket in;
    in.setSocket(&m_mine);
    // This text has no length prefix. Taken as one, "HT" is 0x5448 or 21576, far more than the 17
    // bytes that follow, so receive would not complete the packet; finish does it with what has
    // come.
    peerWrite("HTTP/1.0 200 OK\r\n\r\n");
    while (in.isReadable())
        in.receive();
    in.finish();
    EXPECT_EQ(in.getState(), cSockRecvPacket::kComplete);
    const std::string text(in.getBuffer().data(), in.getLength());
    EXPECT_NE(text.find(" 200"), std::string::npos);
}

TEST_F(Packets, CopiesOwnTheirBytes)
{
    cSockSendPacket a;
    uint32_t value = 5;
    a & value;
    cSockSendPacket b = a;
    value = 6;
    b.seek(0);
    b & value;
    // Writing 6 over the start of the copy must leave the 5 in the original, which shows that the
    // two do not share a buffer.
    EXPECT_EQ(a.getBuffer()[0], 5);
    EXPECT_EQ(b.getBuffer()[0], 6);
}
