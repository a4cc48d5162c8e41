/*
 * Looks up optional children of a layout node and turns a missing node, name or child into null.
 */
#include "layoutNodes.h"

#include "gfxSprite.h"

#include "iXML.h"

Engine::iXML* childOf(const Engine::iXML* node, const char* name)
{
    Engine::iXML* found = nullptr;
    return node && name && node->getChild(name, found) ? found : nullptr;
}

std::unique_ptr<gfxSprite> spriteOf(const Engine::iXML* node, const char* name)
{
    Engine::iXML* child = childOf(node, name);
    return child ? std::make_unique<gfxSprite>(child) : nullptr;
}
