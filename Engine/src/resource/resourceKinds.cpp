/*
 * Hands the manager to the static registerKind of each resource class in turn, so a new kind of
 * resource takes part only once its own call is added here.
 */
#include "resourceKinds.h"

#include "cAnimation.h"
#include "cFont.h"
#include "cResourceManager.h"
#include "cSoundResource.h"
#include "cTexture.h"
#include "cVertexShader.h"
#include "cWebTexture.h"
#include "iMesh.h"

namespace Engine {

void registerEngineResourceKinds(cResourceManager& manager)
{
    cTexture::registerKind(manager);
    cWebTexture::registerKind(manager);
    cFont::registerKind(manager);
    cShader::registerKind(manager);
    cSoundResource::registerKind(manager);
    iMesh::registerKind(manager);
    cAnimation::registerKind(manager);
}

} // namespace Engine
