#pragma once

#include <string>

#include "cSingleton.h"

namespace Engine {

// Localised texts from "sys/strings.xml", looked up by the text as written in
// the game's files. A text without a translation comes back unchanged, or, in
// dump mode, marked with "!!!!!!!" and recorded for "strdubp.xml".
class iStringManager : public cSingleton<iStringManager> {
public:
    ~iStringManager() override = default;

    // The reference for a missing key is one shared text, valid until the
    // next lookup.
    virtual const std::wstring& getString(const std::wstring& key) = 0;
    virtual bool isDumpMode() = 0;
    virtual void setDumpMode(bool dump) = 0;
};

} // namespace Engine
