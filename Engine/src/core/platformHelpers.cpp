/*
 * Puts engine-level helpers over the platform layer for time, cursor, clipboard, browser, locale
 * and error boxes, and keeps the quit state. Quitting is a request: quit sets a flag and calls the
 * handler, and nothing here ends the process directly. A fatal error is logged and shown, then
 * runs its callback and ends in that same quit request.
 */
#include "platformHelpers.h"

#include <cstring>
#include <limits>

#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/platformInfo.h"
#include "textUtils.h"

namespace Engine {
namespace {

// From 1970-01-01 in 100-ns units.
uint64_t now100ns() { return platform::wallClock100ns(); }

QuitHandler g_quitHandler = nullptr;
bool g_quitRequested = false;
FatalErrorCallback g_fatalErrorCallback = nullptr;

// The browser gets nothing that a shell or the opener could read as an
// option or a second argument.
bool isOpenableUrl(const std::string& url)
{
    if (url.size() >= 1024)
        return false;
    const bool http = url.compare(0, 7, "http://") == 0 && url.size() > 7;
    const bool https = url.compare(0, 8, "https://") == 0 && url.size() > 8;
    if (!http && !https)
        return false;
    // unsigned char matters here: bytes from 0x80 up would be negative as signed char and be
    // refused as if they were control characters.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F)
            return false;
    return true;
}

} // namespace

// 10000 units of 100 ns make a millisecond. This follows the wall clock, so it can jump when the
// system time is changed.
uint64_t getTickCount() { return now100ns() / 10000u; }

uint64_t getSystemTime100ns() { return now100ns(); }

void getTimeOfDay(int64_t& seconds, int64_t& microseconds)
{
    // 15000000 units become 1500000 microseconds, split into 1 second and 500000 microseconds.
    const uint64_t us = now100ns() / 10u;
    seconds = int64_t(us / 1000000u);
    microseconds = int64_t(us % 1000000u);
}

void sleep(uint32_t milliseconds) { platform::sleepMilliseconds(milliseconds); }

void yield() { platform::yieldThread(); }

void getCursorPosition(Point& out)
{
    int x = 0, y = 0;
    platform::getCursorPosition(x, y);
    out = Point(x, y);
}

void hideCursor() { platform::setCursorVisible(false); }

void showCursor() { platform::setCursorVisible(true); }

void quit()
{
    // Set before the handler runs, so a handler that asks isQuitRequested gets true. The flag
    // stays set until clearQuitRequest.
    g_quitRequested = true;
    if (g_quitHandler)
        g_quitHandler();
}

// Returns the replaced handler so a caller can put it back; null means only the flag is set.
QuitHandler setQuitHandler(QuitHandler handler)
{
    const QuitHandler previous = g_quitHandler;
    g_quitHandler = handler;
    return previous;
}

bool isQuitRequested() { return g_quitRequested; }

void clearQuitRequest() { g_quitRequested = false; }

bool openUrl(const std::string& url)
{
    if (!isOpenableUrl(url)) {
        // Shown shortened and without control characters: it is outside text.
        std::string shown = url.substr(0, 64);
        for (char& c : shown)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                c = '?';
        log("(WW) openUrl: refused to open \"%s\"", shown.c_str());
        return false;
    }
    if (platform::spawnUrlOpener(url.c_str()) < 0) {
        log("(EE) openUrl: can't start xdg-open");
        return false;
    }
    return true;
}

void copyToClipboard(const std::string& text)
{
    if (text.empty())
        return;
    if (!platform::setClipboardText(text.c_str()))
        log("(WW) copyToClipboard: no clipboard available");
}

std::string getSystemLanguage()
{
    // The primary language is the part before the territory, codeset or modifier.
    const std::string locale = platform::userLocaleName();
    std::string language;
    // "de_AT.UTF-8" stops at the underscore and leaves "de". Only ASCII letters are lowered,
    // independent of the C locale.
    for (char c : locale) {
        if (c == '_' || c == '.' || c == '@' || c == '-')
            break;
        language += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    // Any territory of "zh" maps to this one code.
    if (language == "zh")
        return "zh-Hans";
    for (const char* code : {"de", "es", "fr", "hu", "it", "ja", "ko", "ru"})
        if (language == code)
            return code;
    // Languages outside the list, and an empty locale name, end up here.
    return "en";
}

const char* getPlatformName() { return platform::platformName(); }

std::wstring getAppDataFolder() { return fromPathBytes(platform::appDataFolder()); }

float getMaxFloat() { return std::numeric_limits<float>::max(); }

std::string getLastSystemErrorText() { return platform::lastSystemErrorText(); }

// Writes UTF-8, always NUL-terminated when there is room for at least one byte. The returned
// length leaves the NUL out.
size_t wideToAnsi(char* buffer, size_t size, const std::wstring& text)
{
    if (!buffer || size == 0)
        return 0;
    const std::string narrow = toUtf8(text);
    size_t n = narrow.size();
    if (n > size - 1) {
        n = size - 1;
        // Back up to the start of a UTF-8 sequence so no character is cut.
        while (n > 0 && (static_cast<unsigned char>(narrow[n]) & 0xC0) == 0x80)
            --n;
    }
    std::memcpy(buffer, narrow.data(), n);
    buffer[n] = '\0';
    return n;
}

size_t wideToAnsi(char* buffer, size_t size, const wchar_t* text)
{
    return wideToAnsi(buffer, size, text ? std::wstring(text) : std::wstring());
}

void setFatalErrorCallback(FatalErrorCallback callback) { g_fatalErrorCallback = callback; }

void fatalError(const char* message, int code) { showErrorAndQuit(message, code, g_fatalErrorCallback); }

void showErrorAndQuit(const char* message, int /*code*/, FatalErrorCallback callback)
{
    const char* text = message ? message : "";
    // Logged before the box opens, so the message is on record even if the user leaves the box
    // standing.
    logToChannel("error", text);
    // The last-error text usually carries the detail; the message stands in
    // when nothing set it, so the box is never blank.
    const std::string& detail = getLastError();
    platform::showErrorBox("Error", detail.empty() ? text : detail.c_str());
    if (callback)
        callback();
    // Runs after the callback, so the callback still sees the quit flag as it was before this
    // error.
    quit();
}

void assertReport(bool condition, const char* expression, const char* file, int line)
{
    // Only reports: execution continues after a failed condition.
    if (!condition)
        log("Assert('%s') at %s:%d", expression ? expression : "", file ? file : "", line);
}

} // namespace Engine
