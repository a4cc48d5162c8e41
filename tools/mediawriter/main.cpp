// Writes the demo media: a textured unit quad mesh and a one-bone animation
// turning once about the z axis over its length.
//   mediawriter quad <file.mesh>
//   mediawriter spin <file.anim> [keys]

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>

#include "mediaWriter.h"

using namespace qmtools;

namespace {

// Eight floats make 32 bytes, the size vertexSize gives for the format 0x112 that main sets. The
// quad lies in the plane z = 0 and each corner has the normal (0, 0, -1).
void putVertex(Bytes& out, float x, float y, float u, float v)
{
    const float values[8] = {x, y, 0, 0, 0, -1, u, v};
    for (float f : values)
        putF32(out, f);
}

int usage()
{
    std::fprintf(stderr, "usage: mediawriter quad <file.mesh> | spin <file.anim> [keys]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return usage();
    const std::string what = argv[1], path = argv[2];
    Bytes bytes;
    if (what == "quad") {
        sMesh mesh;
        mesh.format = 0x112;
        mesh.vertexCount = 4;
        // v runs against y: the corners at y = -0.5 get v = 1 and those at y = 0.5 get v = 0.
        putVertex(mesh.vertices, -0.5f, -0.5f, 0, 1);
        putVertex(mesh.vertices, 0.5f, -0.5f, 1, 1);
        putVertex(mesh.vertices, 0.5f, 0.5f, 1, 0);
        putVertex(mesh.vertices, -0.5f, 0.5f, 0, 0);
        // Both triangles share the diagonal from corner 0 to corner 2 and wind the same way round.
        mesh.indices = {0, 1, 2, 0, 2, 3};
        mesh.indexCount = 6;
        bytes = writeMesh(mesh);
    } else if (what == "spin") {
        // Two keys are the least, because the times below divide by keys - 1. Text that atoi
        // cannot read counts as 0 and so becomes 2.
        const int keys = argc > 3 ? std::max(2, std::atoi(argv[3])) : 5;
        sAnimTrack track;
        for (int k = 0; k < keys; ++k) {
            // With 5 keys t is 0, 0.25, 0.5, 0.75 and 1, so the last key is a full turn and
            // repeats the first pose.
            const float t = float(k) / float(keys - 1);
            const float a = t * 2 * 3.14159265f;
            sAnimKey key;
            key.matrix = {std::cos(a), std::sin(a), 0, 0, -std::sin(a), std::cos(a), 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            key.time = t;
            track.keys.push_back(key);
        }
        bytes = writeAnimation(1.0f, {track});
    } else {
        return usage();
    }
    if (!saveFile(path, bytes)) {
        std::fprintf(stderr, "mediawriter: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
