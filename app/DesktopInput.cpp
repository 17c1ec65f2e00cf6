/*
 * Turns SDL events into touches and back-key presses queued on the Director, and into calls of the
 * owner's hooks. A pointer position is first scaled to drawable pixels, then moved into the frame
 * by toFrame, which can refuse a new touch. Only an accepted press is remembered, in mouseDown_ or
 * fingers_, and later moves and releases count only while that record exists. Entering the
 * background cancels what is held and clears the records, so late releases are dropped.
 */
#include "app/DesktopInput.h"

#include "engine/core/Director.h"

using engine::Director;
using engine::Size;
using engine::TouchPhase;
using engine::Vec2;

namespace {

constexpr int kMouseTouch = 0;

// A click at (100, 50) in an 800x600 window with a 1600x1200 drawable becomes (200, 100). A zero
// window size gives scale 1 instead of a division by zero.
Vec2 mouseToPixel(int x, int y, Size window, Size drawable) {
    // On high-density screens mouse coordinates are in window units, the frame in pixels.
    const float sx = window.width > 0 ? drawable.width / window.width : 1;
    const float sy = window.height > 0 ? drawable.height / window.height : 1;
    return {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
}

void call(const std::function<void()>& hook) {
    if (hook) hook();
}

}  // namespace

void DesktopInput::handle(const SDL_Event& e, Size window, Size drawable) {
    Director& director = Director::instance();
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touch screens also send mouse events; the finger events already carry those touches.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            // Drops a second press while one is held, and a release whose press was refused or
            // already cancelled.
            if (down == mouseDown_) break;
            const auto pixel = toFrame(mouseToPixel(e.button.x, e.button.y, window, drawable), down);
            // Leaving before mouseDown_ is set means the drag and release of a press begun on a
            // bar are ignored too.
            if (!pixel) break;
            mouseDown_ = down;
            mousePixel_ = *pixel;
            director.queueTouch(down ? TouchPhase::Began : TouchPhase::Ended, kMouseTouch, mousePixel_);
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            // toFrame returns nothing only when starting is true, so the result here always holds
            // a value.
            mousePixel_ = *toFrame(mouseToPixel(e.motion.x, e.motion.y, window, drawable), false);
            director.queueTouch(TouchPhase::Moved, kMouseTouch, mousePixel_);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const bool starting = e.type == SDL_FINGERDOWN;
            // SDL gives finger positions as fractions of the window: 0.5 across a 1920-pixel
            // drawable is 960.
            const auto framePixel =
                toFrame({e.tfinger.x * drawable.width, e.tfinger.y * drawable.height}, starting);
            if (!framePixel) break;
            // Comes after the bar check so that a refused finger takes no id; its later motion and
            // release then find none and get -1.
            const int id = fingerId(e.tfinger.touchId, e.tfinger.fingerId, starting);
            if (id < 0) break;
            const Vec2 pixel = *framePixel;
            fingerPixels_[id] = pixel;
            const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                     : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                              : TouchPhase::Moved;
            director.queueTouch(phase, id, pixel);
            if (e.type == SDL_FINGERUP) {
                // The id is freed only after Ended is queued with it; the next finger may reuse
                // it.
                fingers_.erase({e.tfinger.touchId, e.tfinger.fingerId});
                fingerPixels_.erase(id);
            }
            break;
        }
        case SDL_KEYDOWN:
            // Holding F11 would otherwise ask to switch fullscreen again and again.
            if (e.key.repeat) break;
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE ||
                e.key.keysym.scancode == SDL_SCANCODE_AC_BACK) {
                director.queueBackKey();
            } else if (e.key.keysym.sym == SDLK_F11) {
                call(hooks_.toggleFullscreen);
            } else if (e.key.keysym.sym == SDLK_F4 && (e.key.keysym.mod & KMOD_ALT)) {
                // With the keyboard grabbed the window manager never sees Alt+F4: close as it would.
                call(hooks_.quit);
            }
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    enterBackground();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    enterForeground();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    call(hooks_.resized);
                    break;
                default:
                    break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            enterBackground();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            enterForeground();
            break;
        case SDL_RENDER_DEVICE_RESET:
        case SDL_RENDER_TARGETS_RESET:
            call(hooks_.deviceReset);
            break;
        case SDL_QUIT:
            call(hooks_.quit);
            break;
        default:
            break;
    }
}

std::optional<Vec2> DesktopInput::toFrame(Vec2 pixel, bool starting) const {
    if (!area_) return pixel;
    if (const auto inside = pixelInArea(*area_, pixel)) return inside;
    // A touch that began inside keeps counting when it slides onto a bar, so that it still ends.
    if (starting) return std::nullopt;
    // With the area starting at x 240, a drag to pixel 200 gives -40, so queued positions can lie
    // outside the frame.
    return Vec2(pixel.x - static_cast<float>(area_->x), pixel.y - static_cast<float>(area_->y));
}

void DesktopInput::enterBackground() {
    // Minimising can bring both a focus loss and a minimise event; the flag lets only the first
    // one through.
    if (inBackground_) return;
    inBackground_ = true;
    // Touches held when the window lets go of the user never see their release.
    Director& director = Director::instance();
    if (mouseDown_) director.queueTouch(TouchPhase::Cancelled, kMouseTouch, mousePixel_);
    for (const auto& [id, pixel] : fingerPixels_) director.queueTouch(TouchPhase::Cancelled, id, pixel);
    mouseDown_ = false;
    fingers_.clear();
    fingerPixels_.clear();
    call(hooks_.enterBackground);
}

void DesktopInput::enterForeground() {
    // inBackground_ starts false, so a focus gain at start-up calls no hook.
    if (!inBackground_) return;
    inBackground_ = false;
    call(hooks_.enterForeground);
}

int DesktopInput::fingerId(SDL_TouchID device, SDL_FingerID finger, bool allocate) {
    const auto key = std::make_pair(device, finger);
    if (auto it = fingers_.find(key); it != fingers_.end()) return it->second;
    if (!allocate) return -1;
    // The smallest id not in use, so ids stay small however many touches came before.
    int id = kMouseTouch + 1;
    // With ids 1, 2 and 3 held and 2 lifted, the next finger gets 2.
    const auto inUse = [this](int candidate) {
        for (const auto& [sdlFinger, used] : fingers_) {
            if (used == candidate) return true;
        }
        return false;
    };
    while (inUse(id)) ++id;
    fingers_[key] = id;
    return id;
}
