/*
 * Reads numeric settings from their text form and accepts one only if the whole trimmed text is a
 * number within the setting's inclusive limits. A missing or blank setting yields the fallback
 * silently, while a malformed or out-of-range one also logs a warning. The overloads without a
 * settings object use the shared instance and return the fallback when there is none.
 */
#include "settingNumbers.h"

#include "iSettings.h"
#include "log.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>

namespace Engine {
namespace {

std::string_view trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    // Needed because from_chars skips no leading blanks, and parseWhole refuses trailing ones.
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The whole text as one number of type T, or false.
template <class T>
bool parseWhole(std::string_view text, T& out)
{
    const char* end = text.data() + text.size();
    // from_chars ignores the locale, so the decimal separator is always a point. "12px" stops at
    // "p", short of the end, and is refused; so is a leading plus sign.
    const auto [stop, error] = std::from_chars(text.data(), end, out);
    return error == std::errc() && stop == end;
}

// The trimmed text, or false when there is nothing to read.
bool settingText(iSettings& settings, const char* section, const char* key, std::string& text)
{
    if (!settings.getString(section, key, text))
        return false;
    // trimmed returns a view into text, so the result is copied to a new string before text is
    // replaced.
    text = std::string(trimmed(text));
    return !text.empty();
}

} // namespace

int readSetting(iSettings& settings, const sIntSetting& setting, int fallback)
{
    std::string text;
    if (!settingText(settings, setting.section, setting.key, text))
        return fallback;
    long long value = 0;
    // The range is checked in the wider type, so the cast to int can't lose bits. The fallback
    // itself is not checked against the limits.
    if (parseWhole(text, value) && value >= setting.lowest && value <= setting.highest)
        return int(value);
    log("(WW) Setting %s/%s \"%s\" is not a whole number from %d to %d; %d used.", setting.section, setting.key,
        text.c_str(), setting.lowest, setting.highest, fallback);
    return fallback;
}

float readSetting(iSettings& settings, const sFloatSetting& setting, float fallback)
{
    std::string text;
    if (!settingText(settings, setting.section, setting.key, text))
        return fallback;
    double value = 0;
    // from_chars also reads "inf" and "nan", which isfinite turns away.
    if (parseWhole(text, value) && std::isfinite(value) && value >= setting.lowest && value <= setting.highest)
        return float(value);
    log("(WW) Setting %s/%s \"%s\" is not a number from %g to %g; %g used.", setting.section, setting.key,
        text.c_str(), double(setting.lowest), double(setting.highest), double(fallback));
    return fallback;
}

int readSetting(const sIntSetting& setting, int fallback)
{
    iSettings* settings = iSettings::getInstance();
    return settings ? readSetting(*settings, setting, fallback) : fallback;
}

float readSetting(const sFloatSetting& setting, float fallback)
{
    iSettings* settings = iSettings::getInstance();
    return settings ? readSetting(*settings, setting, fallback) : fallback;
}

} // namespace Engine
