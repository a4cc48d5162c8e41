#pragma once

#include <memory>
#include <string>

namespace platform {

// One running copy per user and program name. The first copy holds a lock
// file and listens on a socket beside it; a later copy asks it to raise its
// window and then gives way. Both sides check that the peer is the same user.
class SingleInstance {
public:
    enum class Outcome {
        First,        // this copy runs; `instance` holds the lock
        HandedOver,   // another copy runs and was asked to raise its window
        Unavailable,  // no lock could be taken or checked; run without one
    };

    // `name` is a plain file-name part (no '/').
    static Outcome acquire(const std::string& name, std::unique_ptr<SingleInstance>& instance);

    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Never blocks for long: true when a later copy asked us to raise the window.
    bool pollRaiseRequest();
    // The folder holding the lock file and the socket.
    const std::string& folder() const { return m_folder; }

private:
    SingleInstance(int lockFd, int listenFd, std::string folder, std::string socketPath)
        : m_lockFd(lockFd), m_listenFd(listenFd), m_folder(std::move(folder)), m_socketPath(std::move(socketPath))
    {
    }
    int m_lockFd;
    int m_listenFd;
    std::string m_folder;
    std::string m_socketPath;
};

// The lower-cased file name of the running executable ("quillmarch").
std::string executableName();
// The folder of the running executable, ending with '/'.
std::string executableFolder();

} // namespace platform
