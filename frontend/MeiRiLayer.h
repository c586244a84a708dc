#pragma once
// The daily reward: once a day a panel over the main menu shows ten day slots with today's
// streak day highlighted and one claim button paying 1000 coins per streak day (10000 from
// the tenth day on). Made by the main menu (MenuLayer::MeiRi_update), which it disables
// while open and reaches through `Global::menuLayer`.
// Keys: "continue" (streak day of the last claim, 1 … 10; 0 = none) and "year", "month",
// "day" (date of the last claim); the claim also stores "g_GameMoney".

#include "app/DeviceDate.h"
#include "engine/Layer.h"

namespace eng {
class MenuItem;
class Node;
class Object;
class Sprite;
} // namespace eng

class MeiRiLayer : public eng::Layer {
public:
    /// The tag of the panel in the running scene.
    static constexpr int kTag = 1;
    /// Streak days with a slot of their own; later days pay and show as the last.
    static constexpr int kMaxStreakDay = 10;

    /// Decides about today and builds the panel (autoreleased); on a day that offers no
    /// reward the panel closes at once and stays empty (isOpen() is false). Null when set-up
    /// fails.
    static MeiRiLayer* create();
    MeiRiLayer() = default;
    bool init() override;

    /// True when the panel was built and has not closed yet.
    bool isOpen() const { return open_; }
    /// The streak day today's claim pays: min("continue" + 1, 10).
    static int streakDayToPay();

    /// The claim button: pays, stores the claim and shows the pop-up.
    void OnBack(eng::Object* sender);
    /// The end of the claim pop-up: closes the panel and gives the main menu back.
    void delete_MeiRiLayer();

private:
    /// True when today may be paid (resetting the streak where the last claim is not
    /// yesterday); false when the panel must close.
    bool decideAboutToday(const DeviceDate& today);
    void resetStreak();
    void closePanel();
    void buildPanel();

    eng::MenuItem* m_pLingQu = nullptr; // the claim button
    eng::Sprite* m_pPopUp = nullptr;    // the claim pop-up while it runs
    bool open_ = false;
};
