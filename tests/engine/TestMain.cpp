// The main of every test program: no test opens a real window or sound device, the machine's
// locale never chooses the language, and settings a test forgets to place land in a folder of
// this process's own, never in the user's.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    namespace fs = std::filesystem;
    std::error_code error;
    std::string config = (fs::temp_directory_path(error) / "playroom-test-config-XXXXXX").string();
    const bool ownConfig = !error && mkdtemp(config.data()) != nullptr;
    if (ownConfig) setenv("XDG_CONFIG_HOME", config.c_str(), 1);

    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    if (ownConfig) fs::remove_all(config, error);
    return status;
}
