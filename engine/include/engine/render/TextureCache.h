// Pictures by file: each resolved path is loaded once and shared. A missing or corrupt file, or
// one whose header states more pixels than the renderer's texture limit (checked before
// decoding), logs one line and yields no texture (an empty sprite).
//
// Between beginParallelLoads and finishParallelLoads (a screen being built), PNG and JPEG
// pictures decode on worker threads where the process has more than one core: the texture comes
// at once with the size its header states, and its pixels by the end. One whose data then turns
// out corrupt logs its line and counts as missing at the end, and draws nothing.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Texture2D.h"

namespace engine {

class TextureCache {
public:
    /// The picture named by a content-relative path, or null when it cannot be loaded.
    Ptr<Texture2D> addImage(const std::string& file);
    /// Keeps a texture made elsewhere (rendered text) so reloadAll rebuilds it too.
    void track(Texture2D* texture);
    /// Drops every device texture; each is rebuilt from its file or source on its next draw.
    void reloadAll();
    /// Forgets textures no node uses any more (the director calls it when a scene leaves the stage).
    void removeUnused();
    void clear();
    size_t size() const { return byPath_.size(); }

    /// Lets pictures asked for from now on decode beside the main thread (calls may nest).
    void beginParallelLoads();
    /// Waits for every picture still decoding once the outermost call ends.
    void finishParallelLoads();

private:
    struct Decoding {
        std::string file, path;
        Ptr<Texture2D> texture;
    };
    void waitForDecodes();

    std::unordered_map<std::string, Ptr<Texture2D>> byPath_;  // resolved path -> texture
    std::unordered_map<std::string, bool> failed_;            // logged once
    std::vector<Texture2D*> tracked_;
    int parallelLoads_ = 0;
    std::vector<Decoding> decoding_;
};

}  // namespace engine
