#include "frontend/MeiRiLayer.h"

#include "app/GameData.h"
#include "app/Global.h"
#include "app/Helpers.h"
#include "app/Singleton.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/MenuItemImage.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/UserDefault.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"
#include "frontend/FrontEndButtons.h"
#include "frontend/MenuLayer.h"
#include "sound/GameSound.h"

#include <algorithm>

namespace {

constexpr eng::Vec2 kScreenCentre{400, 240};
constexpr int kClaimSound = 7;
constexpr int kPopUpGoneSound = 8;
constexpr int kCoinsPerDay = 1000;

/// Highlight of streak day n (1 … 10) at index n − 1.
constexpr eng::Vec2 kSlotPos[MeiRiLayer::kMaxStreakDay] = {
    {193, 335}, {330, 335}, {467, 335}, {604, 335}, {193, 210},
    {604, 210}, {193, 84},  {330, 84},  {467, 84},  {604, 84},
};
constexpr eng::Vec2 kClaimPos{399, 210};

eng::UserDefault* store() {
    return eng::UserDefault::getInstance();
}

DeviceDate lastClaim() {
    return DeviceDate{store()->getInteger("year", 0), store()->getInteger("month", 0),
                      store()->getInteger("day", 0)};
}

MenuLayer* mainMenu() {
    return dynamic_cast<MenuLayer*>(Singleton<Global>::instance()->menuLayer);
}

} // namespace

MeiRiLayer* MeiRiLayer::create() {
    return eng::createAutoreleased<MeiRiLayer>();
}

int MeiRiLayer::streakDayToPay() {
    // A damaged "continue" must neither index past the slots nor pay less than day 1.
    const int last = std::clamp(store()->getInteger("continue", 0), 0, kMaxStreakDay);
    return std::min(last + 1, kMaxStreakDay);
}

bool MeiRiLayer::init() {
    if (!Layer::init()) {
        return false;
    }
    if (!decideAboutToday(todayLocalDate())) {
        closePanel();
        return true;
    }
    buildPanel();
    return true;
}

// The streak counts calendar days: a claim on the day after the last one goes on with it,
// across month and year ends alike; a later day starts again at day 1. A device date before
// the last claim (a clock set back) resets the streak and offers nothing that day.
bool MeiRiLayer::decideAboutToday(const DeviceDate& today) {
    const DeviceDate last = lastClaim();
    if (last.year == 0 || last.month == 0 || last.day == 0) {
        return true; // never claimed
    }
    if (!isCalendarDate(last)) {
        resetStreak(); // a damaged date: no streak to go on with
        return true;
    }
    const int days = daysBetween(last, today);
    if (days < 0) {
        resetStreak();
        return false;
    }
    if (days == 0) {
        return false; // already claimed today
    }
    if (days > 1) {
        resetStreak();
    }
    return true;
}

void MeiRiLayer::resetStreak() {
    store()->setInteger("continue", 0);
    store()->flush();
}

void MeiRiLayer::closePanel() {
    open_ = false;
    if (getParent() != nullptr) {
        // Called from the pop-up's last action: stay alive until this frame is over.
        retain();
        autorelease();
        removeFromParentAndCleanup(true);
    }
    if (MenuLayer* menu = mainMenu()) {
        menu->setButtonsEnabled(true);
    }
}

// The panel takes no touches itself; the main menu below is disabled while it is open.
void MeiRiLayer::buildPanel() {
    open_ = true;
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
        "chengjiulingqu/ccmainlayer.plist");
    if (eng::LayerColor* shade = eng::LayerColor::create(eng::Color4B{0, 0, 0, 120})) {
        shade->setPosition(0, 0);
        addChild(shade);
    }
    if (eng::Sprite* bg = eng::Sprite::create("chengjiulingqu/meiri_bg.png")) {
        bg->setPosition(kScreenCentre);
        addChild(bg);
    }
    if (eng::Sprite* highlight = eng::Sprite::createWithSpriteFrameName("xuankuang.png")) {
        highlight->setPosition(kSlotPos[streakDayToPay() - 1]);
        highlight->runAction(eng::RepeatForever::create(eng::Sequence::create(
            {eng::FadeTo::create(0.25f, 0), eng::FadeTo::create(0.25f, 255)})));
        addChild(highlight);
    }
    m_pLingQu = imageButton("lingqu.png", eng::menuCallback(this, &MeiRiLayer::OnBack));
    if (eng::Menu* menu = singleButtonMenu(m_pLingQu, kClaimPos)) {
        menu->runAction(pulseForever(0.96f, 0.2f, 1.0f, 0.3f, 0.5f));
        addChild(menu);
    }
}

void MeiRiLayer::OnBack(eng::Object* sender) {
    (void)sender;
    GameSound::PlayEddects(kClaimSound);
    if (m_pLingQu != nullptr) {
        m_pLingQu->setEnabled(false);
    }
    const int n = streakDayToPay();
    addSaturating(g_GameMoney, int64_t{kCoinsPerDay} * n);
    const DeviceDate today = todayLocalDate();
    store()->setInteger("continue", n);
    store()->setInteger("year", today.year);
    store()->setInteger("month", today.month);
    store()->setInteger("day", today.day);
    // The balance goes with the claim: a claim stored without its coins would be lost for
    // good if the game ended before the next full save.
    store()->setInteger("g_GameMoney", g_GameMoney);
    store()->flush();

    m_pPopUp = eng::Sprite::create("huoquchenggong.png");
    if (m_pPopUp == nullptr) {
        delete_MeiRiLayer();
        return;
    }
    m_pPopUp->setPosition(kScreenCentre);
    m_pPopUp->setScale(0);
    addChild(m_pPopUp);
    m_pPopUp->runAction(eng::Sequence::create({
        eng::ScaleTo::create(0.38f, 1.0f),
        eng::MoveTo::create(0.1f, eng::Vec2(400, 220)),
        eng::MoveTo::create(0.1f, eng::Vec2(400, 260)),
        eng::MoveTo::create(0.1f, kScreenCentre),
        eng::ScaleTo::create(0.3f, 1.5f),
        eng::ScaleTo::create(0.1f, 0.0f),
        eng::CallFunc::create(this, &MeiRiLayer::delete_MeiRiLayer),
    }));
}

void MeiRiLayer::delete_MeiRiLayer() {
    GameSound::PlayEddects(kPopUpGoneSound);
    if (m_pPopUp != nullptr) {
        m_pPopUp->removeFromParentAndCleanup(true);
        m_pPopUp = nullptr;
    }
    closePanel();
}
