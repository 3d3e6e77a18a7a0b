// A baked navigation mesh file on arbitrary bytes: it loads, or is refused
// with a reason, and never crashes, nor does a path query on what loaded.
// The tile's hash is put right first, so the mutations reach the checks of
// the tile itself and not only the hash.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/physics/NavMesh.h"

namespace {

// The file header's size and where it keeps the tile's hash.
constexpr size_t kFileHeader = 88;
constexpr size_t kTileHashAt = 80;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::Debug::SetConsoleEnabled(false), true);
    (void)quiet;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.size() >= kFileHeader) {
        uint64_t h = 0xcbf29ce484222325ULL;
        for (size_t i = kFileHeader; i < bytes.size(); ++i)
            h = (h ^ static_cast<unsigned char>(bytes[i])) * 0x100000001b3ULL;
        std::memcpy(bytes.data() + kTileHashAt, &h, sizeof h);
    }
    engine::World world;
    engine::WorldScope scope(world);
    if (engine::NavMesh::Load(bytes)) {
        engine::NavMeshPath path;
        (void)engine::NavMesh::CalculatePath({-5, 0, -5}, {5, 0, 5}, engine::NavMesh::kAllAreas, path);
        engine::NavMeshHit hit;
        (void)engine::NavMesh::SamplePosition({0, 1, 0}, hit, 10.0f, engine::NavMesh::kAllAreas);
    }
    return 0;
}
