// The two entry points a platform shell calls: library load, then native init with the surface
// size every time the drawing surface is (re)created.
#pragma once

#include <cstdint>
#include <functional>

extern "C" {
/// The native-interface version this library needs: 1.4.
inline constexpr int32_t kPlayroomNativeInterfaceVersion = 0x00010004;

/// Library load: keeps the platform's virtual-machine handle; returns the interface version.
int32_t playroom_onLoad(void* vm, void* reserved);
/// Native init with the surface size in pixels: the first call launches the app, later calls
/// rebuild the drawing resources after the surface was lost.
void playroom_nativeInit(int32_t width, int32_t height);
}

/// The screen the next first native init starts with (the desktop program's --scene).
void playroom_setFirstScreen(const char* className);
/// The lock for the runs launched from now on: 1 on, 0 off, -1 as the settings say (the
/// desktop program's --lock and --no-lock).
void playroom_setLockForThisRun(int lock);
/// Whether the platform can end the app (true unless told): a browser page cannot, so there the
/// back keys that end the app do nothing.
void playroom_setCanEnd(bool canEnd);
bool playroom_canEnd();
/// What those back keys do instead where the app cannot end (nothing unless told): a page
/// leaves itself when the back came from the browser's history.
void playroom_setEndRefusedHandler(std::function<void()> handler);
/// Called by a back key that would end the app where it cannot.
void playroom_refuseEnd();
/// The platform's virtual-machine handle given at library load.
void* playroom_platformHandle();
/// Forgets the application and the director's state so the next native init launches afresh
/// (the headless exerciser restarts the app this way after it ended).
void playroom_resetForRelaunch();
