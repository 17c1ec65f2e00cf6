// Pictures by file: each resolved path is loaded once and shared. A missing or corrupt file, one
// whose header states more than kMostPictureSide pixels a side or more than the renderer's
// texture limit, or a JPEG too short for the size it states (checked before decoding), logs one
// line and yields no texture (an empty sprite).
//
// Each screen has a budget of decoded bytes for the pictures it asks for (those it shares with
// the screen before count too): past it, pictures are refused with one log line for the screen
// and each is reported missing.
//
// Between beginParallelLoads and finishParallelLoads (a screen being built), PNG and JPEG
// pictures decode on worker threads where the process has more than one core: the texture comes
// at once with the size its header states, and its pixels by the end. One whose data then turns
// out corrupt logs its line and counts as missing at the end, and draws nothing.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/Texture2D.h"

namespace engine {

/// The longest side of a picture the cache loads, in pixels: twice the largest any screen draws.
inline constexpr int kMostPictureSide = 4096;
/// The decoded bytes (4 a pixel) one screen's pictures may take unless set otherwise.
inline constexpr uint64_t kScreenPictureBudget = uint64_t{256} << 20;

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
    /// Forgets every picture and failure, and sets the screen budget back to its default.
    void clear();
    size_t size() const { return byPath_.size(); }

    /// Lets pictures asked for from now on decode beside the main thread (calls may nest); the
    /// outermost call starts a new screen's picture budget.
    void beginParallelLoads();
    /// Waits for every picture still decoding once the outermost call ends.
    void finishParallelLoads();
    /// Sets the decoded bytes one screen's pictures may take.
    void setScreenBudget(uint64_t bytes);

private:
    struct Decoding {
        std::string file, path;
        Ptr<Texture2D> texture;
    };
    struct Entry {
        Ptr<Texture2D> texture;
        uint64_t bytes = 0;  // decoded
        int screen = 0;      // the last screen that asked for it
    };
    void waitForDecodes();
    /// True when `bytes` more fit this screen's budget; otherwise refuses the picture.
    bool withinBudget(const std::string& file, const std::string& path, uint64_t bytes);

    std::unordered_map<std::string, Entry> byPath_;           // resolved path -> texture
    std::unordered_map<std::string, bool> failed_;            // logged once
    std::vector<Texture2D*> tracked_;
    int parallelLoads_ = 0;
    std::vector<Decoding> decoding_;
    int screen_ = 0;
    uint64_t screenBudget_ = kScreenPictureBudget;
    std::unordered_set<std::string> overBudget_;  // refused on this screen (resolved paths)
    bool budgetSpent_ = false;                    // and logged
};

}  // namespace engine
