// The confirmation box's calls into the running battle (app/BattleHooks.h). Until the HUD
// and the effects exist in this folder these only log.

#include "app/BattleHooks.h"

#include "engine/Log.h"

void battleTakeBoughtGun(int gun) {
    eng::log("battle: gun %d bought (no HUD yet)", gun);
}

void battleShowCoinsPopup() {
    eng::log("battle: not enough coins (no HUD yet)");
}

void battleShowCoinsNotice() {
    eng::log("battle: not enough coins for the shield (no effects yet)");
}
