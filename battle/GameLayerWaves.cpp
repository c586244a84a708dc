// The battle layer's waves: the opening wave with its cover, periodic spawns and the boss.

#include "app/GameData.h"
#include "app/Global.h"
#include "app/Helpers.h"
#include "app/ScreenFactories.h"
#include "app/Singleton.h"
#include "battle/Enemy.h"
#include "battle/GameLayer.h"
#include "battle/LevelTables.h"
#include "engine/Scene.h"
#include "sound/GameSound.h"

namespace {

constexpr float kSoldierScale = 0.8f;

} // namespace

int GameLayer::getRandNPC_ID() {
    const LevelClassRow& row = kLevelClasses[levelRow(g_GameLevel, g_GameSmlLevel)];
    // The weights are used as running sums. With 50, 30 and 15, a draw of 85 passes 50 and 80 but
    // not 95 and gives class 3; what is left up to 100 goes to class 4.
    const float u = getRandFloat(0, 100);
    if (row.w1 > u) {
        return 1;
    }
    if (row.w1 + row.w2 > u) {
        return 2;
    }
    if (row.w1 + row.w2 + row.w3 > u) {
        return 3;
    }
    return u <= 100 ? 4 : 1;
}

void GameLayer::addSoldier(int kind, const eng::Vec2& p) {
    addEnemy(Enemy::createEnemy(kind, p, kSoldierScale, 0));
}

void GameLayer::createEnemSum(eng::Object* /*sender*/) {
    gSoundCreat("bgzsj_", 0);
    const int scene = std::clamp(g_GameLevel, 0, 4);
    for (int i = 0; i < 4; ++i) {
        const int j = static_cast<int>(getRandFloat(0, 3));
        // Each cover object has its own 200-wide lane with a margin of 50: the third one lands
        // between x 450 and 550.
        const float x = getRandFloat(200.0f * i + 50, 200.0f * i + 150);
        const float y = getRandFloat(80, 180);
        const CoverChoice& c = kCoverTable[scene][j];
        addEnemy(Enemy::createEnemy(100, eng::Vec2(x, y), c.scale, c.action));
    }
    for (int i = 0; i < 4; ++i) {
        // Tested again for each soldier, so the wave stops as soon as nothing is left to send.
        if (GameSumNpc > 0) {
            const int kind = getRandNPC_ID();
            const float x = getRandFloat(10, 790);
            const float y = getRandFloat(100, 240);
            addSoldier(kind, eng::Vec2(x, y));
        }
    }
    if (GameSumNpc > 0) {
        addSoldier(getRandNPC_ID(), eng::Vec2(400, 200));
    }
    // Runs once everything is added: zBuf sets the drawing order and EnemyZ the order in which
    // shots find their targets.
    zBuf();
    EnemyZ();
}

void GameLayer::createLevelEnem(eng::Object* /*sender*/) {
    if (GameSumNpc <= 0) {
        return;
    }
    const int kind = getRandNPC_ID();
    // Soldiers enter just outside the left or right edge, each side with about even odds.
    const float x = getRandFloat(0, 10) > 5 ? getRandFloat(805, 810) : getRandFloat(-5, -10);
    const float y = getRandFloat(100, 220);
    addSoldier(kind, eng::Vec2(x, y));
    // Opens the next tutorial page once the field is crowded, and only while the tutorial stands
    // at step 1.
    if (GameSceneNpc > 4 && g_nHelpID == 1) {
        InCreatHelp(2, 30);
    }
    zBuf();
    EnemyZ();
}

void GameLayer::createLevelBoss(eng::Object* /*sender*/) {
    // The first row that matches the current level is used; a level without a row gets no boss and
    // no pause.
    for (const BossEntrance& b : kBossEntrances) {
        if (b.scene != g_GameLevel || b.level != g_GameSmlLevel) {
            continue;
        }
        const float y = b.yLow == b.yHigh ? b.yLow : getRandFloat(b.yLow, b.yHigh);
        addEnemy(Enemy::createEnemy(b.kind, eng::Vec2(b.x, y), b.scale, 0));
        zBuf();
        EnemyZ();
        // The boss is placed and sorted before the battle stops for its story.
        pauseGameLayer();
        // Must be set before createStoryLayer, which receives no story number as an argument.
        JuQing_type = b.story;
        if (eng::Scene* scene = Singleton<Global>::instance()->gameScene) {
            if (eng::Layer* story = createStoryLayer()) {
                scene->addChild(story);
            }
        }
        return;
    }
}
