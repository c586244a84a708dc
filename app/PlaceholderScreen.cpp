#include "app/PlaceholderScreen.h"

#include "app/HostBridge.h"
#include "engine/LabelTTF.h"
#include "engine/Log.h"

namespace {
// Above every game layer and menu, so a stand-in overlay takes the taps meant for it.
constexpr int kStandInTouchPriority = -200;
} // namespace

PlaceholderScreen* PlaceholderScreen::create(const std::string& name,
                                             std::function<void(PlaceholderScreen*)> onTap) {
    auto* screen = new PlaceholderScreen();
    if (!screen->initWithName(name, std::move(onTap))) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

bool PlaceholderScreen::initWithName(const std::string& name,
                                     std::function<void(PlaceholderScreen*)> onTap) {
    if (!Layer::init()) {
        return false;
    }
    name_ = name;
    onTap_ = std::move(onTap);
    eng::log("screen not built yet: %s", name_.c_str());
    // Without a usable font the screen stays blank; its name is still logged above.
    if (eng::LabelTTF* label = eng::LabelTTF::create(name_, "Arial", 28)) {
        label->setPosition(400, 240);
        addChild(label);
    }
    setKeypadEnabled(true);
    if (onTap_) {
        setTouchMode(TouchMode::OneByOne);
        setTouchPriority(kStandInTouchPriority);
        setTouchEnabled(true);
    }
    return true;
}

bool PlaceholderScreen::touchBegan(eng::Touch* touch) {
    (void)touch;
    return static_cast<bool>(onTap_);
}

void PlaceholderScreen::touchEnded(eng::Touch* touch) {
    (void)touch;
    if (onTap_) {
        // The call may remove this stand-in; keep it alive until the call returns.
        retain();
        onTap_(this);
        release();
    }
}

void PlaceholderScreen::keyBackClicked() {
    QuitGame(0);
}
