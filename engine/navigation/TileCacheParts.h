#pragma once
// Pieces the tile cache needs from its user, shared by the baker and the system. Internal:
// includes Detour.
#include <DetourNavMeshBuilder.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include <cstring>

namespace us::nav {

// Polygon flag of walkable ground; queries include only it.
inline constexpr unsigned short kWalkFlag = 1;
inline constexpr unsigned char kWalkableArea = 63;
// Recast seldom makes more layers per tile than this on game levels.
inline constexpr int kLayersPerTile = 4;

// Layers are kept as they are: they are small, and loading should cost nothing but a copy.
struct RawCompressor final : dtTileCacheCompressor {
    int maxCompressedSize(const int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override {
        if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(compressed, buffer, size_t(bufferSize));
        *compressedSize = bufferSize;
        return DT_SUCCESS;
    }
    dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                        const int maxBufferSize, int* bufferSize) override {
        if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(buffer, compressed, size_t(compressedSize));
        *bufferSize = compressedSize;
        return DT_SUCCESS;
    }
};

// Every polygon the tile cache makes from a walkable area is walkable ground.
struct WalkableFlags final : dtTileCacheMeshProcess {
    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
                 unsigned short* polyFlags) override {
        for (int i = 0; i < params->polyCount; ++i)
            polyFlags[i] = polyAreas[i] == kWalkableArea ? kWalkFlag : 0;
    }
};

}  // namespace us::nav
