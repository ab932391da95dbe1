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

// Run-length coding of layers: heights and areas come in long runs, and decoding must be
// cheap, since tiles are decoded again whenever an obstacle re-bakes them. Pairs of (run
// length 1..255, byte).
struct RunLengthCompressor final : dtTileCacheCompressor {
    int maxCompressedSize(const int bufferSize) override { return bufferSize * 2; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override {
        int out = 0;
        for (int i = 0; i < bufferSize;) {
            int run = 1;
            while (i + run < bufferSize && run < 255 && buffer[i + run] == buffer[i])
                ++run;
            if (out + 2 > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
            compressed[out++] = (unsigned char)run;
            compressed[out++] = buffer[i];
            i += run;
        }
        *compressedSize = out;
        return DT_SUCCESS;
    }
    dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                        const int maxBufferSize, int* bufferSize) override {
        int out = 0;
        for (int i = 0; i + 1 < compressedSize; i += 2) {
            int run = compressed[i];
            if (out + run > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
            std::memset(buffer + out, compressed[i + 1], size_t(run));
            out += run;
        }
        *bufferSize = out;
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
