#pragma once

#include <string>

namespace Engine {
class iXML;
}

// One-off layout documents (a screen's or a dialog's XML read once while it
// builds itself).
//
// Who holds such a document: every acquireLayout is one hold, given back
// with releaseLayout. Releasing makes the resource manager forget the
// document at once, so the next reader reads the file anew, but the
// document itself is deleted only when its last hold is given back: a
// reader that still holds it keeps a valid document.
//
// Null when there is no resource manager; a missing or malformed file gives
// an empty document, as the resource manager does.
Engine::iXML* acquireLayout(const std::string& path);
// Gives the hold back and clears the caller's pointer; null does nothing.
void releaseLayout(Engine::iXML** document);
// Reads from a cached document without keeping a hold (text lookups): the
// document stays cached for the next lookup. Calls `read` with null when
// there is no resource manager.
template <class Read>
void readCachedLayout(const std::string& path, Read read);
// The hold readCachedLayout takes while reading, given back without deleting.
void dropHold(Engine::iXML* document);

template <class Read>
void readCachedLayout(const std::string& path, Read read)
{
    Engine::iXML* document = acquireLayout(path);
    read(document);
    dropHold(document);
}
