// A temporary content root with pictures of chosen sizes, so screens under test have real
// hit areas. Pictures are plain coloured rectangles written as PNG.
#pragma once

#include <string>
#include <vector>

struct TestPicture {
    std::string path;  // content-relative, e.g. "introscene/play_btn.png"
    int width;
    int height;
};

class TestContent {
public:
    /// Makes a fresh temporary root holding `pictures` under "images-ipad/" and points the file
    /// search list at it the way the app does (picture directory, "sounds", then the root).
    explicit TestContent(const std::vector<TestPicture>& pictures);
    ~TestContent();
    TestContent(const TestContent&) = delete;
    TestContent& operator=(const TestContent&) = delete;

    const std::string& root() const { return root_; }
    /// Writes one more picture.
    void addPicture(const TestPicture& picture);
    /// Writes a file of `bytes` at a content-relative path under the root.
    void addFile(const std::string& relative, const std::string& bytes);
    /// Writes a silent 8 kHz mono WAV of `seconds` at a content-relative path under the root.
    void addSound(const std::string& relative, double seconds);

private:
    std::string root_;
};

/// A fresh temporary directory (removed by the caller or left for inspection).
std::string makeTempDir(const char* prefix);
void removeTree(const std::string& path);
