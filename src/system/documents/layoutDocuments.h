#pragma once

#include <string>

namespace Engine {
class iXML;
}

// One-off layout documents (a screen's or a dialog's XML read once while it
// builds itself).
//
// Who holds such a document: every acquireLayout is one use, and the reader
// gives it back with releaseLayout once it has read what it needs. The
// resource manager then takes the document out of its cache at once, so the
// next reader reads the file anew, but deletes it only when no use of it is
// left: a reader that still holds it keeps a valid document.
//
// Null when there is no resource manager; a missing or malformed file gives
// an empty document, as the resource manager does.
Engine::iXML* acquireLayout(const std::string& path);
// Gives the use back and clears the caller's pointer; null does nothing.
void releaseLayout(Engine::iXML** document);
