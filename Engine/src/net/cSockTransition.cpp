// Socket transport.
//
// Rules: one connection for all requests, opened by the head request when
// there is none; update never waits (readiness is polled with zero
// time-outs). A request leaves the queue only through answerHead, onTimeout
// or failAll, each of which takes it out of the queue before calling back,
// so callbacks may queue new requests or reset the server safely. Time-outs
// are measured on a monotonic clock, which tests replace.
#include "cSockTransition.h"

#include "cNetAddr.h"
#include "log.h"

#include "platform/socket.h"

#include <chrono>
#include <cstring>

namespace Engine {

namespace {

double monotonicSeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

// Whole seconds, rounded down: 2.9 gives 2. Without an instance there is no clock to ask, and the
// age is 0.
int cSockTransition::sRequest::getAge() const
{
    const cSockTransition* transport = cSockTransition::getInstance();
    if (!transport)
        return 0;
    return static_cast<int>(transport->now() - m_request.m_startTime);
}

void cSockTransition::sRequest::resetForResend()
{
    m_request.setSocket(nullptr);
    m_answer.setSocket(nullptr);
    m_tunnel.setSocket(nullptr);
    m_answer.reset();
    // The request's bytes are kept and only the write position and sent count go back, so flush
    // sends the same data again from the first byte.
    m_request.seek(0);
    m_request.setSentCount(0);
    m_sent = false;
    m_transferStarted = false;
}

cSockTransition::cSockTransition() : cSockTransition(monotonicSeconds) {}

cSockTransition::cSockTransition(tClock clock) : m_clock(std::move(clock))
{
    // Without this the first update would take the whole clock reading off m_statisticsTimer.
    m_lastUpdate = m_clock();
}

// Requests still queued are dropped without a callback, unlike in failAll.
cSockTransition::~cSockTransition()
{
    closeSocket();
    m_queue.clear();
}

bool cSockTransition::isNetworkReset(int error)
{
    return error == platform::kSockErrNetDown || error == platform::kSockErrNetReset ||
           error == platform::kSockErrConnAborted || error == platform::kSockErrConnReset ||
           error == platform::kSockErrShutdown;
}

bool cSockTransition::isHardError(int error)
{
    return error != 0 && error != platform::kSockErrWouldBlock;
}

bool cSockTransition::setServer(const std::string& host, int port)
{
    // Host names are refused because openConnection builds a cNetAddrIn from this text, and that
    // constructor throws on anything but a dotted address.
    if (!cNetAddrIn::isDottedAddress(host) || port < 0 || port > 65535) {
        log("(EE) Socket transport: server address refused: %s:%d", host.c_str(), port);
        return false;
    }
    m_proxyEnabled = m_proxyConfigured;
    m_firstExchangeDone = false;
    m_firstExchangeSent = false;
    // Stored before failAll, so a request queued by one of its callbacks goes to the new server.
    m_serverHost = host;
    m_serverPort = port;
    closeSocket();
    failAll();
    m_pushInProgress = false;
    m_push.setSocket(nullptr);
    m_push.reset();
    m_active = true;
    return true;
}

bool cSockTransition::setProxy(const std::string& host, int port)
{
    if (!cNetAddrIn::isDottedAddress(host) || port <= 0 || port > 65535) {
        log("(EE) Socket transport: proxy address refused: %s:%d", host.c_str(), port);
        return false;
    }
    m_proxyHost = host;
    m_proxyPort = port;
    m_proxyConfigured = true;
    return true;
}

void cSockTransition::clearProxy()
{
    m_proxyConfigured = false;
    m_proxyHost.clear();
    m_proxyPort = 0;
}

cSockTransition::sRequest* cSockTransition::insert(bool first, int id, int value, bool resendOnLoss,
                                                   tAnswerCallback callback, bool restartClockOnTunnel)
{
    sRequest request;
    request.m_request.m_id = id;
    request.m_request.m_value = value;
    request.m_request.m_callback = callback;
    request.m_resendOnLoss = resendOnLoss;
    request.m_restartClockOnTunnel = restartClockOnTunnel;
    request.m_useProxy = m_proxyEnabled;
    request.m_label = m_label;
    auto at = first ? m_queue.begin() : m_queue.end();
    // The queue is a list, so this pointer stays valid while other requests come and go, until
    // this one leaves the queue.
    return &*m_queue.insert(at, std::move(request));
}

cSockTransition::sRequest* cSockTransition::addRequest(int id, int value, bool resendOnLoss,
                                                       tAnswerCallback callback, bool restartClockOnTunnel)
{
    return insert(false, id, value, resendOnLoss, callback, restartClockOnTunnel);
}

cSockTransition::sRequest* cSockTransition::addRequestFirst(int id, int value, bool resendOnLoss,
                                                            tAnswerCallback callback, bool restartClockOnTunnel)
{
    // A head request already on the wire keeps its place: its answer is the
    // next one the server sends.
    if (!m_queue.empty() && (m_queue.front().m_transferStarted || m_queue.front().m_sent)) {
        sRequest request;
        request.m_request.m_id = id;
        request.m_request.m_value = value;
        request.m_request.m_callback = callback;
        request.m_resendOnLoss = resendOnLoss;
        request.m_restartClockOnTunnel = restartClockOnTunnel;
        request.m_useProxy = m_proxyEnabled;
        request.m_label = m_label;
        // With A on the wire and B behind it, adding C gives A, C, B; with A not yet started,
        // insert below gives C, A, B.
        return &*m_queue.insert(std::next(m_queue.begin()), std::move(request));
    }
    return insert(true, id, value, resendOnLoss, callback, restartClockOnTunnel);
}

cSockTransition::sRequest* cSockTransition::getFrontRequest()
{
    return m_queue.empty() ? nullptr : &m_queue.front();
}

// Advances the transport by one step: either the head request or an incoming push message, since
// both read from the same stream. A push that has begun is finished first, because the bytes that
// follow belong to it and not to an answer.
void cSockTransition::update()
{
    if (!m_active)
        return;
    const double now = m_clock();

    if (!m_queue.empty() && !m_pushInProgress) {
        sRequest& request = m_queue.front();
        // A failed openConnection empties the queue and destroys request, so ready keeps the code
        // below from touching it.
        bool ready = true;
        if (!m_socket.isValid()) {
            ready = openConnection(request);
        } else if (!(request.m_request.getSocket() == m_socket)) {
            // Waited behind others: goes out on the open connection, whose
            // tunnel (if any) is already in place.
            request.m_request.setSocket(&m_socket);
            request.m_answer.setSocket(&m_socket);
            request.m_tunnel.setSocket(&m_socket);
            // Time spent waiting in the queue does not count towards the time-out.
            request.m_request.m_startTime = now;
            request.m_tunnel.m_startTime = now;
            request.m_sent = false;
            request.m_transferStarted = false;
            request.m_useProxy = false;
        }
        if (ready) {
            // Three phases in order: the proxy tunnel, the first exchange with the server, then
            // ordinary requests. m_useProxy turns false once the tunnel stands, and
            // m_firstExchangeDone stays true across reconnects until setServer clears it.
            if (request.m_useProxy)
                readProxyReply(request);
            else if (!m_firstExchangeDone)
                updateConnecting(request);
            else
                processRequest(request);
        }
    } else {
        receivePush();
    }

    // The head may have been answered and destroyed by now, so only members are used from here on.
    m_statisticsTimer -= static_cast<float>(now - m_lastUpdate);
    m_lastUpdate = now;
    if (m_statisticsTimer <= 0.0f)
        updatePingStatistics();
}

bool cSockTransition::openConnection(sRequest& request)
{
    const double now = m_clock();
    const bool viaProxy = m_proxyEnabled;
    cSocket socket;
    if (!socket.create(platform::kAfInet, platform::kSockStream, 0)) {
        log("(EE) Socket transport: no socket (error %d)", socket.getLastError());
        onSocketError(socket.getLastError());
        return false;
    }
    socket.setNonBlocking(1);
    socket.setOption(platform::kLevelTcp, platform::kOptTcpNoDelay, 1);
    const cNetAddrIn address(viaProxy ? m_proxyHost : m_serverHost,
                             static_cast<unsigned short>(viaProxy ? m_proxyPort : m_serverPort));
    // A non-blocking connect usually reports would-block and completes later; only a hard error
    // ends the attempt here.
    if (!socket.connect(address) && isHardError(socket.getLastError())) {
        const int error = socket.getLastError();
        socket.close();
        onSocketError(error);
        return false;
    }
    socket.setLastError(0);
    m_socket = socket;

    request.m_request.setSocket(&m_socket);
    request.m_answer.setSocket(&m_socket);
    request.m_tunnel.setSocket(&m_socket);
    request.m_request.m_startTime = now;
    request.m_tunnel.m_startTime = now;
    request.m_sent = false;
    request.m_useProxy = viaProxy;
    if (viaProxy) {
        // The empty line ends the HTTP header; without it the proxy would keep waiting for more.
        const std::string line =
            "CONNECT " + m_serverHost + ":" + std::to_string(m_serverPort) + " HTTP/1.0\r\n\r\n";
        request.m_tunnel.reset();
        request.m_tunnel.serialize(const_cast<char*>(line.data()), static_cast<unsigned>(line.size()));
        request.m_tunnelSent = false;
        if (!request.m_restartClockOnTunnel)
            request.m_request.m_startTime = now;
    }
    request.m_connectTime = now;
    request.m_transferStarted = false;
    return true;
}

// Handles the first exchange after setServer. Unlike processRequest it sends every failure to
// onTimeout, so m_errorHook is not called and a request without m_resendOnLoss fails alone.
void cSockTransition::updateConnecting(sRequest& request)
{
    const double now = m_clock();
    if (!m_firstExchangeSent) {
        if (request.m_request.isWritable()) {
            request.m_transferStarted = true;
            const int result = request.m_request.flush();
            if (result == 1) {
                m_firstExchangeSent = true;
                request.m_sent = true;
                request.m_answer.reset();
                request.m_answer.setSocket(&m_socket);
                request.m_answer.m_sentTime = now;
            } else if (result == -1) {
                // Set before onTimeout, whose callbacks may call setServer; setting it afterwards
                // would undo the false stored there.
                m_firstExchangeDone = true;
                onTimeout();
            }
            return;
        }
        const int error = request.m_request.getSocket().getLastError();
        if (isHardError(error) || now - request.m_request.m_startTime >= kTimeout) {
            m_firstExchangeDone = true;
            onTimeout();
        }
        return;
    }

    if (request.m_answer.isReadable()) {
        const int result = request.m_answer.receive();
        if (result == 1) {
            m_firstExchangeDone = true;
            if (request.m_answer.getLength() == 0) {
                onTimeout(); // the server closed instead of answering
                return;
            }
            // A one-byte answer makes later connections go straight to the server, until setServer
            // copies m_proxyConfigured again.
            if (request.m_answer.getLength() == 1)
                m_proxyEnabled = false;
            // The first answer reaches the callback as result 1 with no packet, and its flag byte
            // is not examined.
            answerHead(nullptr);
        } else if (result == -1) {
            m_firstExchangeDone = true;
            onTimeout();
        }
        return;
    }
    if (now - request.m_answer.m_sentTime >= kTimeout) {
        m_firstExchangeDone = true;
        onTimeout();
    }
}

// Sends the head request, then waits for its answer, one step per update. A partial flush or
// receive returns 0 and goes on in the next call. Socket errors fail the whole queue through
// onSocketError, while a time-out goes through onTimeout.
void cSockTransition::processRequest(sRequest& request)
{
    const double now = m_clock();
    if (!request.m_sent) {
        if (request.m_request.isWritable()) {
            request.m_transferStarted = true;
            const int result = request.m_request.flush();
            if (result == 1) {
                request.m_sent = true;
                request.m_answer.reset();
                request.m_answer.setSocket(&m_socket);
                request.m_answer.m_sentTime = now;
            } else if (result == -1) {
                const int error = request.m_request.getSocket().getLastError();
                onSocketError(error ? error : platform::kSockErrConnReset);
            }
            return;
        }
        const int error = request.m_request.getSocket().getLastError();
        if (isHardError(error))
            onSocketError(error);
        else if (now - request.m_request.m_startTime >= kTimeout)
            onTimeout();
        return;
    }

    if (request.m_answer.isReadable()) {
        const int result = request.m_answer.receive();
        const int error = request.m_answer.getSocket().getLastError();
        if (result == 1) {
            if (request.m_answer.getLength() == 0)
                onTimeout(); // the server closed the connection: no answer
            else
                answerHead(&request.m_answer);
        } else if (result == -1) {
            onSocketError(error ? error : platform::kSockErrConnReset);
        } else if (isNetworkReset(error)) {
            // receive returns -1 only for a connection reset or a close inside a message; a
            // network failure such as kSockErrNetDown comes back as 0 and is caught here.
            onSocketError(error);
        }
        return;
    }
    if (now - request.m_answer.m_sentTime >= kTimeout)
        onTimeout();
}

// Sends the CONNECT line and collects the proxy's reply. Every failure ends in closeAll, which
// stops update until the next setServer.
void cSockTransition::readProxyReply(sRequest& request)
{
    const double now = m_clock();
    if (!request.m_tunnelSent) {
        if (request.m_tunnel.isWritable()) {
            const int result = request.m_tunnel.flush();
            if (result == 1) {
                request.m_tunnelSent = true;
                request.m_answer.reset();
                request.m_answer.setSocket(&m_socket);
                request.m_answer.m_sentTime = now;
            } else if (result == -1) {
                closeAll();
            }
            return;
        }
        const int error = request.m_tunnel.getSocket().getLastError();
        if (isHardError(error) || now - request.m_tunnel.m_startTime >= kTimeout)
            closeAll();
        return;
    }

    if (request.m_answer.isReadable()) {
        if (request.m_answer.receive() == -1)
            closeAll();
        return;
    }
    // Reached when nothing more is readable. receive took the first two bytes of the reply as a
    // length: "HT" is 0x48 + 0x5400 = 21576, which only sizes the buffer, and the text kept there
    // starts at "TP/1.0 200".
    const bool arrived = request.m_answer.hasLength() || request.m_answer.getReceivedCount() > 0;
    if (arrived) {
        // The proxy's reply has no length prefix: whatever came is all of it.
        request.m_answer.finish();
        request.m_useProxy = false;
        const auto& buffer = request.m_answer.getBuffer();
        const std::string reply(buffer.data(), std::min<size_t>(request.m_answer.getLength(), buffer.size()));
        if (reply.find(" 200") != std::string::npos) {
            // The tunnel set-up is not charged to the request, which is sent from the next update
            // on.
            request.m_request.m_startTime = now;
            request.m_answer.reset();
        } else {
            log("(EE) Socket transport: proxy refused the tunnel");
            closeAll();
        }
        return;
    }
    if (now - request.m_answer.m_sentTime >= kTimeout)
        closeAll();
}

// Reads messages the server sends on its own, when no request is queued or when such a message has
// already begun. m_pushInProgress stays true between calls as long as the message is incomplete,
// which holds back the queue.
void cSockTransition::receivePush()
{
    if (!m_socket.isValid()) {
        m_pushInProgress = false;
        return;
    }
    m_pushInProgress = true;
    if (!(m_push.getSocket() == m_socket)) {
        m_push.setSocket(&m_socket);
        m_push.reset();
    }
    const bool begun = m_push.hasLength() || m_push.getReceivedCount() > 0;
    // The time-out runs from the first part of the message, so a slow trickle does not extend it.
    if (begun && m_clock() - m_pushStartTime >= kTimeout) {
        // A message cut short leaves the stream without a frame boundary, and
        // requests wait behind it: the connection is no use any more.
        log("(WW) Socket transport: push message incomplete for %d s; connection dropped", int(kTimeout));
        m_push.reset();
        closeSocket();
        failAll();
        return;
    }
    if (!m_push.isReadable()) {
        m_pushInProgress = begun;
        return;
    }
    const int result = m_push.receive();
    if (!begun)
        m_pushStartTime = m_clock();
    if (result == 1) {
        m_pushInProgress = false;
        if (m_push.getLength() == 0) {
            log("receive zero size packet, order to close");
            closeSocket();
        } else {
            // The first byte tells the kinds apart: 0 marks an answer, anything else a push, which
            // goes to the handler with the rest of the message still to read.
            uint8_t flag = 0;
            m_push.serialize(&flag, 1);
            if (flag != 0) {
                if (m_pushHandler)
                    m_pushHandler(flag, &m_push);
            } else {
                log("(WW) Socket transport: answer with no request waiting, ignored");
            }
        }
        m_push.reset();
        return;
    }
    if (result == -1) {
        m_pushInProgress = false;
        m_push.reset();
        const int error = m_push.getSocket().getLastError();
        onSocketError(error ? error : platform::kSockErrConnReset);
        return;
    }
    if (isNetworkReset(m_push.getSocket().getLastError()))
        m_pushInProgress = false;
}

// Completes the head request with result 1. packet is null for the first exchange; otherwise it
// points into the head itself, and the callback gets it positioned just past the flag byte.
void cSockTransition::answerHead(cRecvPacket* packet)
{
    if (m_queue.empty())
        return;
    if (packet) {
        packet->seek(0);
        uint8_t flag = 0;
        packet->serialize(&flag, 1);
        if (flag != 0) {
            // A push while the head waits: the head keeps waiting.
            if (m_pushHandler)
                m_pushHandler(flag, packet);
            packet->reset();
            return;
        }
    }
    std::list<sRequest> done;
    // splice relinks the node without copying, so packet stays valid during the callback; the
    // request is destroyed when done goes out of scope.
    done.splice(done.begin(), m_queue, m_queue.begin());
    sRequest& request = done.front();
    log("answer: %d", request.m_request.m_id);
    addSampleFor(request);
    if (request.m_request.m_callback)
        request.m_request.m_callback(request.m_request.m_id, request.m_request.m_value, packet, 1);
}

// Ends the head request after a time-out or a close without an answer. A resendable one goes to
// m_lostRequestHook, and without a hook the whole queue fails; any other fails alone, and the rest
// wait for a new connection.
void cSockTransition::onTimeout()
{
    log("onTimeout");
    // Answers are matched to requests by order alone, so a late answer on this connection would be
    // taken for the next request's.
    closeSocket();
    if (m_queue.empty())
        return;
    sRequest& head = m_queue.front();
    addSampleFor(head);
    if (head.m_resendOnLoss && m_lostRequestHook) {
        // The hook takes the lost request over; the rest of the queue is
        // lost with the connection.
        sRequest copy = head;
        m_queue.pop_front();
        failAll();
        // The hook gets a pointer to a local copy that dies on return, so it must copy what it
        // keeps. The request's own callback is not called here.
        m_lostRequestHook(&copy);
        return;
    }
    if (head.m_resendOnLoss)
        failAll();
    else {
        std::list<sRequest> done;
        done.splice(done.begin(), m_queue, m_queue.begin());
        sRequest& request = done.front();
        log("no answer: %d", request.m_request.m_id);
        if (request.m_request.m_callback)
            request.m_request.m_callback(request.m_request.m_id, request.m_request.m_value, nullptr, -1);
    }
}

void cSockTransition::onSocketError(int error)
{
    const bool networkReset = isNetworkReset(error);
    log("(WW) Socket transport: connection dropped (error %d)", error);
    closeSocket();
    failAll();
    // The hook runs last, with the old socket closed and the old requests failed. It gets true for
    // the errors listed in isNetworkReset and false for others.
    if (m_errorHook)
        m_errorHook(networkReset);
}

// Gives up on the server: with m_active false, update does nothing until setServer is called
// again.
void cSockTransition::closeAll()
{
    closeSocket();
    failAll();
    m_active = false;
}

void cSockTransition::closeSocket()
{
    if (m_socket.isValid())
        m_socket.close();
    // A message begun on the old connection never ends on a new one, which
    // may get the same descriptor.
    m_push.reset();
    m_pushInProgress = false;
}

void cSockTransition::failAll()
{
    std::list<sRequest> dropped;
    // A request queued by a callback lands in the emptied m_queue, so this loop does not fail it.
    dropped.swap(m_queue);
    for (sRequest& request : dropped) {
        log("no answer: %d", request.m_request.m_id);
        if (request.m_request.m_callback)
            request.m_request.m_callback(request.m_request.m_id, request.m_request.m_value, nullptr, -1);
    }
}

void cSockTransition::addSampleFor(const sRequest& request)
{
    // Counts from m_startTime, set when the request was bound to a connection or its tunnel came
    // up, not from when it was queued.
    if (request.m_request.m_callback)
        addPingSample(static_cast<float>(m_clock() - request.m_request.m_startTime));
}

void cSockTransition::addPingSample(float seconds)
{
    if (m_sampleCount < kPingSamples)
        m_samples[m_sampleCount++] = seconds;
    else
        updatePingStatistics();
}

void cSockTransition::updatePingStatistics()
{
    float sum = 0.0f;
    int count = m_sampleCount;
    for (int i = 0; i < m_sampleCount; ++i)
        sum += m_samples[i];
    // A request on the wire counts with its time so far: samples 0.2 and 0.4 with a head at 0.9
    // give 1.5 / 3 = 0.5 s.
    if (!m_queue.empty() && m_queue.front().m_transferStarted) {
        sum += static_cast<float>(m_clock() - m_queue.front().m_request.m_startTime);
        ++count;
    }
    if (count > 0)
        m_average = sum / static_cast<float>(count);
    m_statisticsTimer = m_statisticsPeriod;
    m_sampleCount = 0;
}

} // namespace Engine
