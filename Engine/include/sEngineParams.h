#pragma once

#include <string>

namespace Engine {

// The start-up record the program entry fills and the engine reads while it
// builds its services. The engine writes the window it created back into
// m_hWnd, where the graphics device owner and the input find it.
struct sEngineParams {
    using tCallback = bool (*)(void* userData);
    using tPackFilter = bool (*)(const std::string& relativePackName);

    // The native window: an SDL_Window* on this platform. Null asks the engine
    // to create its own window.
    void* m_hWnd = nullptr;
    // Unused on this platform; kept so the record reads as the entry fills it.
    void* m_hInstance = nullptr;
    bool m_noSound = false;
    tCallback m_onStart = nullptr;
    tCallback m_onExit = nullptr;
    void* m_userData = nullptr;
    // UTF-8 sub-folder of the executable's folder that holds "data/"; appended
    // without a separator.
    std::string m_dataFolder;
    bool m_singleInstance = true;
    tPackFilter m_packFilter = nullptr;

    sEngineParams() = default;
    sEngineParams(const std::string& dataFolder, void* instance, tCallback onStart, tCallback onExit,
                  void* userData = nullptr, tPackFilter packFilter = nullptr)
        : m_hInstance(instance), m_onStart(onStart), m_onExit(onExit), m_userData(userData),
          m_dataFolder(dataFolder), m_packFilter(packFilter)
    {
    }
};

} // namespace Engine
