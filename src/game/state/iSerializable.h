#pragma once

namespace Engine {
class iFile;
}

// An object that writes its share of the saved mission and reads it back.
// Values are raw little-endian: ints and floats 4 bytes, flags 1 byte.
// Both answer false when the stream ended early or held something unusable;
// a failed load leaves the object as it was.
class iSerializable {
public:
    virtual bool save(Engine::iFile* file) = 0;
    virtual bool load(Engine::iFile* file) = 0;

protected:
    ~iSerializable() = default;
};
