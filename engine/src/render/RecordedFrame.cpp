/*
 * Copies a frame's draw calls into flat arrays of calls, vertices and indices, so that the frame
 * can be drawn later or compared with another one.
 */
#include "engine/render/RecordedFrame.h"

#include <algorithm>
#include <cstring>

#include "engine/render/Texture2D.h"

namespace engine {

// Vertices are compared byte for byte: a vertex must hold no padding.
static_assert(sizeof(Vertex) == 2 * sizeof(Vec2) + 4);

void RecordedFrame::clear() {
    calls_.clear();
    vertices_.clear();
    indices_.clear();
}

void RecordedFrame::record(Texture2D* texture, const Vertex* vertices, int vertexCount, const int* indices,
                           int indexCount, BlendMode blend) {
    Call call;
    call.texture = texture;
    // Comparison goes by this serial, not by the pointer; an untextured call has 0.
    call.textureSerial = texture ? texture->serial() : 0;
    call.blend = blend;
    call.vertexCount = vertexCount;
    call.indexCount = indexCount;
    call.indexed = indices != nullptr;
    // Offsets stay valid when the arrays move as they grow: after one quad, the next call starts
    // at vertex 4 and index 6.
    call.firstVertex = vertices_.size();
    call.firstIndex = indices_.size();
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    if (indices && indexCount > 0) indices_.insert(indices_.end(), indices, indices + indexCount);
    calls_.push_back(call);
}

void RecordedFrame::replay(const Draw& draw) const {
    for (const Call& c : calls_) {
        draw(c.texture, vertices_.data() + c.firstVertex, c.vertexCount,
             c.indexed ? indices_.data() + c.firstIndex : nullptr, c.indexCount, c.blend);
    }
}

bool RecordedFrame::operator==(const RecordedFrame& other) const {
    auto sameCall = [](const Call& a, const Call& b) {
        // The offsets need no comparing: equal counts, call after call, give equal offsets.
        return a.textureSerial == b.textureSerial && a.blend == b.blend && a.vertexCount == b.vertexCount &&
               a.indexCount == b.indexCount && a.indexed == b.indexed;
    };
    // The sizes are compared first, so that memcmp never reads past the shorter array.
    return std::equal(calls_.begin(), calls_.end(), other.calls_.begin(), other.calls_.end(), sameCall) &&
           vertices_.size() == other.vertices_.size() &&
           std::memcmp(vertices_.data(), other.vertices_.data(), vertices_.size() * sizeof(Vertex)) == 0 &&
           indices_ == other.indices_;
}

}  // namespace engine
