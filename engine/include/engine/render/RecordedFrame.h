// The draw calls of one frame, kept so that the frame can be told apart from another and drawn
// later: a window whose frame did not change need not draw or present it again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class RecordedFrame {
public:
    using Draw = std::function<void(Texture2D* texture, const Vertex* vertices, int vertexCount,
                                    const int* indices, int indexCount, BlendMode blend)>;

    /// Forgets every call.
    void clear();
    /// Keeps a copy of one call to Renderer::drawTriangles (`indices` may be null).
    void record(Texture2D* texture, const Vertex* vertices, int vertexCount, const int* indices,
                int indexCount, BlendMode blend);
    /// Makes every kept call again, in order (indices null where the call had none).
    void replay(const Draw& draw) const;
    /// True when both hold the same calls: textures (by serial), blend modes, vertices and indices.
    bool operator==(const RecordedFrame& other) const;

private:
    struct Call {
        Texture2D* texture = nullptr;
        uint64_t textureSerial = 0;
        BlendMode blend = BlendMode::Normal;
        int vertexCount = 0, indexCount = 0;
        bool indexed = false;
        size_t firstVertex = 0, firstIndex = 0;
    };
    std::vector<Call> calls_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace engine
