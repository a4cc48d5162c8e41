#pragma once

#include "cMesh.h"

namespace Engine {

// A skinned mesh: the static mesh of its format plus one bind-pose matrix per
// bone and a scratch record per vertex. Instantiated for 0x111C only.
template <uint32_t F>
class cAniMesh : public cMesh<F> {
public:
    cAniMesh(const std::string& name, const uint8_t* image, size_t size);
    ~cAniMesh() override = default;

    const std::vector<Matrix4>* getBoneMatrices() const override { return &m_bones; }
    sSkinVertex* getSkinVertex(uint32_t index) override;

protected:
    std::vector<Matrix4> m_bones;
    std::vector<sSkinVertex> m_skin_vertices;
};

extern template class cAniMesh<0x111C>;

} // namespace Engine
