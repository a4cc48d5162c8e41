#pragma once

#include <memory>

namespace Engine {
class iXML;
}
class gfxSprite;

// Reading the optional parts of a layout node: every widget and panel asks
// for children that a layout may leave out.

// The child of that name, or null (also for a null node or name).
Engine::iXML* childOf(const Engine::iXML* node, const char* name);
// A sprite from the child of that name, or null when there is no such child.
std::unique_ptr<gfxSprite> spriteOf(const Engine::iXML* node, const char* name);
