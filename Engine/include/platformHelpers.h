#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Point.h"
#include "log.h" // getLastError, log, logString

// Operating-system services the engine and the game use directly. Error
// levels: recoverable errors log "(EE) "/"(WW) " and keep the default; fatal
// errors run the fatal-error sequence (fatalError).
namespace Engine {

// Wall-clock milliseconds since 1970-01-01 UTC; may jump when the clock is set.
uint64_t getTickCount();
// The same clock in 100-ns units.
uint64_t getSystemTime100ns();
void getTimeOfDay(int64_t& seconds, int64_t& microseconds);
void sleep(uint32_t milliseconds);
void yield();

// Cursor position in the engine window's client coordinates; (0, 0) when
// there is no display.
void getCursorPosition(Point& out);
void hideCursor();
void showCursor();

// Ends the message loop: calls the handler the shell installed, and in any
// case records the request (isQuitRequested).
void quit();
using QuitHandler = void (*)();
// Returns the previous handler; null removes it.
QuitHandler setQuitHandler(QuitHandler handler);
bool isQuitRequested();
void clearQuitRequest();

// Opens only http:// and https:// addresses below 1024 characters without
// blanks or control characters, in the desktop's browser; anything else is
// logged and ignored. Answers whether a browser launch was started.
bool openUrl(const std::string& url);
// Nothing for an empty text or without a display.
void copyToClipboard(const std::string& text);
// "zh-Hans", "de", "es", "fr", "hu", "it", "ja", "ko", "ru" or "en", from
// LC_ALL, LC_MESSAGES or LANG.
std::string getSystemLanguage();
const char* getPlatformName();
// The per-user application-data folder without a trailing separator,
// created when missing; empty when it cannot be found or made.
std::wstring getAppDataFolder();
// The engine's performance gauge: always the largest float here.
float getMaxFloat();
// The system's text for the last failed call (errno), empty when none.
std::string getLastSystemErrorText();
// Wide (UTF-16) text to narrow text (UTF-8), truncated on a character
// boundary to fit `size` bytes with the terminator. Answers the bytes written
// without the terminator.
size_t wideToAnsi(char* buffer, size_t size, const std::wstring& text);
size_t wideToAnsi(char* buffer, size_t size, const wchar_t* text);

using FatalErrorCallback = void (*)();
void setFatalErrorCallback(FatalErrorCallback callback);
// The fatal-error sequence: log the message on the channel "error", show the
// last-error text (the message when that is empty) in a box (stderr without a
// display), call the callback, then quit. `code` is not used.
void fatalError(const char* message, int code = 0);
void showErrorAndQuit(const char* message, int code, FatalErrorCallback callback);
// Logs "Assert('<expression>') at <file>:<line>" when the condition is false.
void assertReport(bool condition, const char* expression, const char* file, int line);

} // namespace Engine
