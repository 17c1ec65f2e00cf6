/*
 * Checks how the program decides between GL and software rendering. The decision has two steps:
 * chooseBeforeGl settles what the request and the presence of a render node can settle, and when
 * it leaves GL to be tried, chooseAfterGl judges the name GL reports. The tests cover the parts
 * feeding that decision, reading the request and looking for a render node, and then run both
 * steps over a table, so no GPU or GL context is needed.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/RendererChoice.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

TEST(RendererChoice, RequestsAreReadByName) {
    EXPECT_EQ(parseRendererRequest("auto"), RendererRequest::Auto);
    EXPECT_EQ(parseRendererRequest("GL"), RendererRequest::Gl);
    EXPECT_EQ(parseRendererRequest("Software"), RendererRequest::Software);
    // Upper and lower case are alike, but nothing is trimmed or completed: "gl " with its trailing
    // space is refused although "GL" is accepted.
    for (const char* bad : {"", "opengl", "soft", "gl ", "vulkan"})
        EXPECT_EQ(parseRendererRequest(bad), std::nullopt) << bad;
}

TEST(RendererChoice, ARenderNodeIsARenderDFile) {
    // mkdtemp writes the chosen name over the X characters, so this has to be a modifiable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/renderer-choice-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dri = pattern;
    struct Case {
        const char* name;
        std::vector<const char*> files;
        bool renderNode;
    };
    const Case cases[] = {
        {"empty", {}, false},
        {"a card but no render node (a display without GPU rendering)", {"card0"}, false},
        {"a render node", {"card0", "renderD128"}, true},
        {"a render node alone", {"renderD129"}, true},
        {"a name that only contains it", {"by-path-renderD128"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dri / c.name;
        fs::create_directories(folder);
        // The temporary stream closes at the end of the statement, so the file exists before the
        // folder is searched. These are ordinary one-byte files: the name counts, and it has to
        // start with renderD.
        for (const char* file : c.files) std::ofstream(folder / file).put('\0');
        EXPECT_EQ(hasRenderNode(folder.string()), c.renderNode);
    }
    EXPECT_FALSE(hasRenderNode((dri / "missing").string()));
    fs::remove_all(dri);
}

// The whole choice: before GL (the request, the render node), then, when GL was tried, its name.
TEST(RendererChoice, SoftwareWithoutAGpuOrWithMesasSoftwareGl) {
    struct Case {
        RendererRequest request;
        bool renderNode;
        const char* glRenderer;  // what GL would call itself, if tried
        bool software;
        const char* why;  // part of the log line
    };
    using R = RendererRequest;
    // The AMD row has LLVM in its name and still stays on GL, so matching on "LLVM" alone would be
    // too broad.
    const Case cases[] = {
        {R::Auto, false, "llvmpipe (LLVM 15.0.6, 256 bits)", true, "no render node"},
        {R::Auto, true, "llvmpipe (LLVM 15.0.6, 256 bits)", true,
         "llvmpipe (LLVM 15.0.6, 256 bits), Mesa's software GL"},
        {R::Auto, true, "softpipe", true, "softpipe"},
        {R::Auto, true, "Mesa swrast", true, "swrast"},
        {R::Auto, true, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false,
         "GL, Mesa Intel(R) UHD Graphics 620"},
        {R::Auto, true, "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false,
         "AMD Radeon"},
        {R::Auto, true, "", false, "GL"},  // a GL that would not say stays
        {R::Gl, false, "llvmpipe (LLVM 15.0.6, 256 bits)", false, "asked for by --renderer"},
        {R::Gl, true, "NVIDIA GeForce GTX 1060/PCIe/SSE2", false, "NVIDIA GeForce GTX 1060"},
        {R::Software, true, "NVIDIA GeForce GTX 1060/PCIe/SSE2", true, "asked for by --renderer"},
        {R::Software, false, "", true, "asked for by --renderer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.glRenderer) + (c.renderNode ? ", render node" : ", no render node") +
                     ", request " + std::to_string(static_cast<int>(c.request)));
        // With Auto, a render node and "softpipe", the first step returns tryGl and the second
        // turns that into software. With Auto and no render node the first step decides alone,
        // which is why that row expects "no render node" as the reason even though its GL name is
        // llvmpipe.
        RendererChoice choice = chooseBeforeGl(c.request, "--renderer", c.renderNode);
        EXPECT_NE(choice.software, choice.tryGl) << "either decided for software or GL to be tried";
        if (choice.tryGl) choice = chooseAfterGl(c.request, "--renderer", c.glRenderer);
        EXPECT_FALSE(choice.tryGl);
        EXPECT_EQ(choice.software, c.software);
        EXPECT_NE(choice.why.find(c.why), std::string::npos) << choice.why;
    }
}

}  // namespace
