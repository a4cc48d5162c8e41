/*
 * Loads a mesh from the input and asks for the vertex just past the last index; thrown strings
 * count as refusal.
 */
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "iMesh.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        std::unique_ptr<Engine::iMesh> mesh(Engine::loadMesh("fuzz.mesh", data, size));
        if (const auto* bones = mesh->getBoneMatrices())
            (void)bones->size();
        mesh->getSkinVertex(mesh->getVertexCount());
    } catch (const char*) {
    } catch (const std::string&) {
    }
    return 0;
}
