#pragma once

#include <cstdint>
#include <string>

// Thin BSD-socket layer. Every call reports failure through its result and
// leaves the Windows Sockets code of the failure in `error` (0 on success), so
// callers keep one set of error meanings on every platform: would-block covers
// EAGAIN/EWOULDBLOCK and a non-blocking connect still in progress. Sends never
// raise SIGPIPE. Addresses are passed as raw sockaddr bytes.
namespace platform {

constexpr int kInvalidSocket = -1;

// Error codes (Windows Sockets numbering).
constexpr int kSockErrInterrupted = 10004;
constexpr int kSockErrBadHandle = 10009;
constexpr int kSockErrFault = 10014;
constexpr int kSockErrInvalid = 10022;
constexpr int kSockErrTooManyOpen = 10024;
constexpr int kSockErrWouldBlock = 10035;
constexpr int kSockErrAlready = 10037;
constexpr int kSockErrNotSocket = 10038;
constexpr int kSockErrMessageSize = 10040;
constexpr int kSockErrNoProtocolOption = 10042;
constexpr int kSockErrFamily = 10047;
constexpr int kSockErrAddressInUse = 10048;
constexpr int kSockErrAddressNotAvailable = 10049;
constexpr int kSockErrNetDown = 10050;
constexpr int kSockErrNetUnreachable = 10051;
constexpr int kSockErrNetReset = 10052;
constexpr int kSockErrConnAborted = 10053;
constexpr int kSockErrConnReset = 10054;
constexpr int kSockErrNoBuffers = 10055;
constexpr int kSockErrIsConnected = 10056;
constexpr int kSockErrNotConnected = 10057;
constexpr int kSockErrShutdown = 10058;
constexpr int kSockErrTimedOut = 10060;
constexpr int kSockErrConnRefused = 10061;
constexpr int kSockErrHostUnreachable = 10065;
// Anything else: kSockErrOther plus the system's own number.
constexpr int kSockErrOther = 20000;

// Families, types, levels and options, numbered as in Windows Sockets; the
// layer translates them.
constexpr int kAfInet = 2;
constexpr int kSockStream = 1;
constexpr int kSockDgram = 2;
constexpr int kLevelSocket = 0xFFFF;
constexpr int kLevelTcp = 6;
constexpr int kOptReuseAddress = 0x0004;
constexpr int kOptSendBuffer = 0x1001;
constexpr int kOptReceiveBuffer = 0x1002;
constexpr int kOptError = 0x1007;
constexpr int kOptTcpNoDelay = 0x0001;
constexpr int kShutdownReceive = 0;
constexpr int kShutdownSend = 1;
constexpr int kShutdownBoth = 2;

// Readiness bits for socketPoll.
constexpr int kReadable = 1;
constexpr int kWritable = 2;
constexpr int kException = 4;

// The size of the address storage the calls below accept.
constexpr int kIpv4AddressSize = 16;

// Translates the calling thread's last system error.
int lastSocketError();

int socketOpen(int family, int type, int protocol, int& error);
bool socketClose(int handle, int& error);
bool socketConnect(int handle, const void* address, int length, int& error);
bool socketBind(int handle, const void* address, int length, int& error);
bool socketListen(int handle, int backlog, int& error);
// `length` holds the room on entry and the address length on return.
int socketAccept(int handle, void* address, int* length, int& error);
bool socketShutdown(int handle, int how, int& error);
bool socketSetNonBlocking(int handle, bool on, int& error);
// Bytes waiting to be read (the FIONREAD request).
bool socketPendingBytes(int handle, unsigned long& bytes, int& error);
bool socketSetOption(int handle, int level, int option, int value, int& error);
bool socketGetOption(int handle, int level, int option, int& value, int& error);
bool socketPeerName(int handle, void* address, int* length, int& error);
bool socketSockName(int handle, void* address, int* length, int& error);

// Byte counts; -1 on failure. A receive of 0 means the peer closed.
int socketSend(int handle, const void* data, int length, int flags, int& error);
int socketSendTo(int handle, const void* address, int addressLength, const void* data, int length, int flags,
                 int& error);
int socketReceive(int handle, void* buffer, int size, int flags, int& error);
int socketReceiveFrom(int handle, void* buffer, int size, int flags, void* address, int* addressLength,
                      int& error);

// Waits at most timeoutMicroseconds (negative: without limit) for any of the
// asked readiness bits; answers the bits that hold, or -1 on failure. A
// pending socket error counts as kException and is never reported writable;
// a query for writing alone (a connect in progress) takes that error into
// `error`, while a reader leaves it for its receive to report.
int socketPoll(int handle, int wanted, long long timeoutMicroseconds, int& error);

// Dotted IPv4 text to an address in network order; false for text that is
// not a complete dotted address (inet_addr's rules, all-ones refused).
bool parseDottedAddress(const char* text, uint32_t& networkOrder);
std::string formatDottedAddress(uint32_t networkOrder);
// Service name to a port in network order.
bool lookupService(const char* name, const char* protocol, uint16_t& networkOrder);
// First IPv4 address of a host name, in network order.
bool lookupHost(const char* name, uint32_t& networkOrder);

} // namespace platform
