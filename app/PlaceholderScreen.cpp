#include "app/PlaceholderScreen.h"

#include "app/HostBridge.h"
#include "engine/LabelTTF.h"
#include "engine/Log.h"

PlaceholderScreen* PlaceholderScreen::create(const std::string& name) {
    auto* screen = new PlaceholderScreen();
    if (!screen->initWithName(name)) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

bool PlaceholderScreen::initWithName(const std::string& name) {
    if (!Layer::init()) {
        return false;
    }
    name_ = name;
    eng::log("screen not built yet: %s", name_.c_str());
    // Without a usable font the screen stays blank; its name is still logged above.
    if (eng::LabelTTF* label = eng::LabelTTF::create(name_, "Arial", 28)) {
        label->setPosition(400, 240);
        addChild(label);
    }
    setKeypadEnabled(true);
    return true;
}

void PlaceholderScreen::keyBackClicked() {
    QuitGame(0);
}
