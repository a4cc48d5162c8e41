/*
 * Forwards the kit's reads, writes and seeks to one file opened through the engine's file manager.
 * On a closed object reads and writes move 0 bytes and seek gives -1.
 */
#include "cPyroFile.h"

#include "iFileManager.h"

namespace PyroParticles {

cPyroFile::cPyroFile(const char* name)
{
    if (name)
        open(name);
}

cPyroFile::~cPyroFile() = default;

bool cPyroFile::open(const char* name)
{
    // The former file is let go first, so a failed open leaves the object closed with its count at
    // 0.
    m_file.reset();
    m_moved = 0;
    auto* files = Engine::iFileManager::getInstance();
    if (name && files)
        m_file.reset(files->openFile(name, Engine::GENERIC_READ));
    return isOpen();
}

uint32_t cPyroFile::read(void* buffer, uint32_t count)
{
    if (!m_file)
        return 0;
    const uint32_t got = m_file->read(buffer, count);
    m_moved += got;
    return got;
}

uint32_t cPyroFile::write(const void* buffer, uint32_t count)
{
    if (!m_file)
        return 0;
    const uint32_t put = m_file->write(buffer, count);
    m_moved += put;
    return put;
}

int32_t cPyroFile::seek(int32_t offset, int origin)
{
    if (!m_file)
        return -1;
    return m_file->seek(offset, origin == 1 || origin == 2 ? origin : 0);
}

} // namespace PyroParticles
