// The windowed start-up bench's baseline: plain SDL2 and SDL_image code doing the visible work of
// the program's first frame. It opens a 1024 × 768 window as the program does, loads the title's
// pictures from the content pack, draws them where the title's first frame has them and presents
// once, through the window's surface ("software") or a GL renderer ("gl"); then it says so on
// stderr as the program's debug line does. With --hold it then waits to be ended, so that its
// window can be captured.
//
//   bare_title software|gl CONTENT_DIR [--hold]
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct Picture {
    const char* file;
    int x, y;     // its top-left corner in the window
    bool opaque;  // drawn without blending: it covers what is below
};

// The title at 1024 × 768 (design size, scale 1): the background fills the frame, the play button
// is centred 200 px right of the bottom's middle and 240 px up, the music button (sound on, as a
// fresh start has it) 10 px in from the bottom left. The store button starts below the frame.
constexpr Picture kTitle[] = {
    {"introscene/bg.png", 0, 0, true},
    {"introscene/play_btn.png", 512 + 200 - 110, 768 - 240 - 110, false},
    {"introscene/music_on_btn.png", 10, 768 - 10 - 90, false},
};

bool drawIntoSurface(SDL_Window* window, const std::string& pictures) {
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (!target) return false;
    for (const Picture& p : kTitle) {
        SDL_Surface* picture = IMG_Load((pictures + p.file).c_str());
        if (!picture) return false;
        if (p.opaque) SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
        SDL_Rect at{p.x, p.y, picture->w, picture->h};
        SDL_BlitSurface(picture, nullptr, target, &at);
        SDL_FreeSurface(picture);
    }
    return SDL_UpdateWindowSurface(window) == 0;
}

bool drawWithGl(SDL_Window* window, const std::string& pictures) {
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) return false;
    for (const Picture& p : kTitle) {
        SDL_Texture* picture = IMG_LoadTexture(renderer, (pictures + p.file).c_str());
        if (!picture) return false;
        int w = 0, h = 0;
        SDL_QueryTexture(picture, nullptr, nullptr, &w, &h);
        if (p.opaque) SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
        const SDL_Rect at{p.x, p.y, w, h};
        SDL_RenderCopy(renderer, picture, nullptr, &at);
    }
    SDL_RenderPresent(renderer);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const bool hold = argc == 4 && std::strcmp(argv[3], "--hold") == 0;
    if ((argc != 3 && !hold) || (std::strcmp(argv[1], "software") != 0 && std::strcmp(argv[1], "gl") != 0)) {
        std::fprintf(stderr, "usage: bare_title software|gl CONTENT_DIR [--hold]\n");
        return 2;
    }
    const bool gl = std::strcmp(argv[1], "gl") == 0;
    const std::string pictures = std::string(argv[2]) + "/images-ipad/";
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    if (!gl) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* window = SDL_CreateWindow("Playroom", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1024,
                                          768, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window || !(gl ? drawWithGl(window, pictures) : drawIntoSurface(window, pictures))) {
        std::fprintf(stderr, "bare_title: %s\n", SDL_GetError());
        return 1;
    }
    std::fprintf(stderr, "window: first frame presented\n");
    // SDL turns the ending signal into a quit event, which also waits when it came first.
    for (SDL_Event event; hold && SDL_WaitEvent(&event) && event.type != SDL_QUIT;) {
    }
    SDL_Quit();
    return 0;
}
