#pragma once
// Results of navigation queries.
#include <vector>

#include "engine/core/Math.h"

namespace us {

struct NavMeshHit {
    // The point found on the mesh (sampled point, or where a ray stopped).
    Vec3 position{0, 0, 0};
    // Horizontal normal of the edge a ray stopped at; zero otherwise.
    Vec3 normal{0, 0, 0};
    // From the query's origin to `position`.
    float distance = 0;
    bool hit = false;
};

enum class NavMeshPathStatus {
    // The path reaches the destination.
    PathComplete,
    // The destination cannot be reached; the path ends at the nearest reachable point.
    PathPartial,
    // No path: the start or the whole neighbourhood of the end is off the mesh.
    PathInvalid,
};

struct NavMeshPath {
    // Start, corners, end.
    std::vector<Vec3> corners;
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    float Length() const {
        float d = 0;
        for (size_t i = 1; i < corners.size(); ++i)
            d += glm::distance(corners[i - 1], corners[i]);
        return d;
    }
};

}  // namespace us
