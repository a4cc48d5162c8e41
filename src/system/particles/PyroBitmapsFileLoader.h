#pragma once

#include "PyroBitmapsFile.h"

#include <map>
#include <memory>

// Opens particle atlases by name and shares each between the effects that
// name it; an atlas is deleted (with its texture) when its last user closes it.
class PyroBitmapsFileLoader final : public PyroParticles::IPyroBitmapsFileLoader {
public:
    explicit PyroBitmapsFileLoader(PyroParticles::PyroGraphics::IDevice* device) : m_device(device) {}
    ~PyroBitmapsFileLoader() override;

    // Never null: a file that cannot be opened or read gives an empty atlas
    // (logged), so effects draw untextured rather than not at all.
    PyroParticles::IPyroBitmapsFile* open(const char* name, uint32_t flags) override;
    void close(PyroParticles::IPyroBitmapsFile* atlas) override;

    size_t getOpenCount() const { return m_atlases.size(); }

private:
    PyroParticles::PyroGraphics::IDevice* m_device;
    std::map<uint32_t, std::unique_ptr<PyroBitmapsFile>> m_atlases;
};
