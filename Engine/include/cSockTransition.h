#pragma once

#include "cSingleton.h"
#include "cSockRecvPacket.h"
#include "cSockSendPacket.h"
#include "cSocket.h"

#include <cstdint>
#include <functional>
#include <list>
#include <string>

namespace Engine {

// Request-and-answer client over one TCP connection, stepped once per frame
// and never blocking. Requests are the owner's bytes, sent as they are;
// answers and pushes are length-prefixed packets whose first body byte is 0
// for the answer to the request at the head of the queue and anything else
// for a push message. Every wait is limited to 15 seconds of a monotonic
// clock.
//
// Every request's callback runs exactly once: status 1 with its answer, or
// -1 (no answer packet) when it was lost to a time-out, an empty answer, a
// failed send, a reset or a dropped queue. The exception is a request with
// resend-on-loss while a lost-request hook is installed: the hook receives
// a copy and takes the request over. Destroying the transport calls nothing.
class cSockTransition : public cSingleton<cSockTransition> {
public:
    class cRecvPacket : public cSockRecvPacket {
    public:
        double m_sentTime = 0.0;
    };

    using tAnswerCallback = void (*)(int id, int value, cRecvPacket* answer, int status);

    class cSendPacket : public cSockSendPacket {
    public:
        int32_t m_id = 0;
        int32_t m_value = 0;
        tAnswerCallback m_callback = nullptr;
        double m_startTime = 0.0;
    };

    struct sRequest {
        cSendPacket m_request;
        cSendPacket m_tunnel; // its start time is the tunnel time
        cRecvPacket m_answer;
        bool m_sent = false;
        bool m_useProxy = false; // the tunnel still has to be opened for this request
        bool m_tunnelSent = false;
        bool m_restartClockOnTunnel = false;
        bool m_resendOnLoss = false;
        double m_connectTime = 0.0;
        bool m_transferStarted = false;
        std::string m_label;

        // Whole seconds since the start time, on the transport's clock.
        int getAge() const;
        // Ready to be queued again: the same bytes are sent anew.
        void resetForResend();
    };

    using tClock = std::function<double()>; // seconds, never going back
    using tLostRequestHook = void (*)(sRequest* copy);
    using tErrorHook = void (*)(bool networkReset);
    using tPushHandler = void (*)(int flag, cRecvPacket* packet);

    static constexpr double kTimeout = 15.0;
    static constexpr int kPingSamples = 10;
    static constexpr float kStatisticsPeriod = 5.0f;

    cSockTransition();
    explicit cSockTransition(tClock clock);
    ~cSockTransition() override;

    // The host must be dotted IPv4 text; anything else is refused and
    // nothing changes. Drops the queue (callbacks -1) and the connection.
    bool setServer(const std::string& host, int port);
    // A proxy to tunnel through with CONNECT; off unless set. Takes effect
    // at the next setServer. A host that is not dotted text is refused.
    bool setProxy(const std::string& host, int port);
    void clearProxy();

    // The owner writes the request's bytes into the returned request's
    // m_request before the next update. The pointer stays valid until the
    // request leaves the queue.
    sRequest* addRequest(int id, int value, bool resendOnLoss, tAnswerCallback callback, bool restartClockOnTunnel);
    sRequest* addRequestFirst(int id, int value, bool resendOnLoss, tAnswerCallback callback,
                              bool restartClockOnTunnel);

    void update();

    sRequest* getFrontRequest();
    size_t getQueueSize() const { return m_queue.size(); }

    void setLostRequestHook(tLostRequestHook hook) { m_lostRequestHook = hook; }
    void setErrorHook(tErrorHook hook) { m_errorHook = hook; }
    void setPushHandler(tPushHandler handler) { m_pushHandler = handler; }
    void setLabel(const std::string& label) { m_label = label; }

    bool isActive() const { return m_active; }
    bool isProxyEnabled() const { return m_proxyEnabled; }
    bool isFirstExchangeDone() const { return m_firstExchangeDone; }
    bool isConnected() const { return m_socket.isValid(); }
    float getAveragePing() const { return m_average; }
    int getSampleCount() const { return m_sampleCount; }
    double now() const { return m_clock(); }

    void addPingSample(float seconds);
    void updatePingStatistics();

private:
    sRequest* insert(bool first, int id, int value, bool resendOnLoss, tAnswerCallback callback,
                     bool restartClockOnTunnel);
    bool openConnection(sRequest& request);
    void updateConnecting(sRequest& request);
    void processRequest(sRequest& request);
    void readProxyReply(sRequest& request);
    void receivePush();

    // The head request got its answer (status 1; packet may be null).
    void answerHead(cRecvPacket* packet);
    // The head request is lost: -1, or handed to the lost-request hook.
    void onTimeout();
    void onSocketError(int error);
    void closeAll();
    void closeSocket();
    // Empties the queue, calling every callback with -1.
    void failAll();
    void addSampleFor(const sRequest& request);

    static bool isNetworkReset(int error);
    static bool isHardError(int error);

    std::list<sRequest> m_queue;
    cSocket m_socket;
    int m_serverPort = 0;
    std::string m_serverHost;
    int m_proxyPort = 0;
    std::string m_proxyHost;
    bool m_proxyConfigured = false;
    bool m_proxyEnabled = false;
    bool m_firstExchangeDone = false;
    bool m_firstExchangeSent = false;
    bool m_pushInProgress = false;
    cRecvPacket m_push;
    double m_pushStartTime = 0.0; // when the first bytes of m_push arrived
    bool m_active = false;
    tLostRequestHook m_lostRequestHook = nullptr;
    tErrorHook m_errorHook = nullptr;
    tPushHandler m_pushHandler = nullptr;
    std::string m_label;

    int m_sampleCount = 0;
    float m_samples[kPingSamples] = {};
    float m_average = 0.0f;
    float m_statisticsTimer = kStatisticsPeriod;
    float m_statisticsPeriod = kStatisticsPeriod;

    tClock m_clock;
    double m_lastUpdate = 0.0;
};

} // namespace Engine
