#include "shell/ZelLayer.h"

#include "engine/core/Log.h"
#include "shell/Language.h"

using namespace engine;

bool ZelLayer::init() {
    if (!Layer::init()) return false;
    // A language chosen on the last screen is on from this one, before it loads its files.
    language::applyChosen();
    retained_ = Ptr<KeptArray<Ref>>(new KeptArray<Ref>);
    return true;
}

void ZelLayer::onEnter() { Layer::onEnter(); }

void ZelLayer::onExit() {
    Layer::onExit();
    if (retained_) {
        // Moved out first: releasing an object may run code that looks at the layer.
        auto objects = std::move(retained_->items);
        retained_->items.clear();
        objects.clear();
        // From here on retainHelper and getArray only log. Entering the stage again doesn't bring
        // the list back, since init() alone creates it.
        retained_ = nullptr;
    }
}

void ZelLayer::enableTouch() {
    logDebug("enable Touch");
    setTouchEnabled(true);
}

void ZelLayer::disableTouch() {
    logDebug("disable Touch");
    setTouchEnabled(false);
}

void ZelLayer::disableTouchForSeconds(float seconds) {
    setTouchEnabled(false);
    // The key must match the one in cancelPendingEnableTouch(), or the pending enable can't be
    // dropped.
    scheduleOnce([this](float) { enableTouch(); }, seconds, "enableTouch");
}

void ZelLayer::cancelPendingEnableTouch() { unschedule("enableTouch"); }

void ZelLayer::logLateUse(const char* what) { log("%s called after the layer left the stage", what); }

void ZelLayer::retainHelper(Ref* object) {
    if (!retained_) {
        logLateUse("retainHelper");
        return;
    }
    if (object) retained_->items.push_back(Ptr<Ref>(object));
}
