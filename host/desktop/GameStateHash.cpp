/*
 * Folds the game's globals, the simulated frame count and the upper levels of the running scene's
 * node tree into one running 64-bit hash. The result depends on the order in which values are fed
 * in, so moving, adding or removing one changes the hash and makes it useless against values
 * stored earlier.
 */
#include "host/desktop/GameStateHash.h"

#include "app/GameData.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"

#include <cstdio>
#include <cstring>
#include <typeinfo>

namespace {

// FNV-1a: each byte is XORed in before the multiplication, which wraps modulo 2^64.
class Fnv {
public:
    void bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            h_ = (h_ ^ p[i]) * 1099511628211ull;
        }
    }
    // Hashes the raw memory of v, so T must be a plain value without padding or pointers;
    // otherwise equal states could give different hashes.
    template <class T> void value(const T& v) { bytes(&v, sizeof v); }
    // The terminating zero is included to keep neighbouring texts apart: "ab", "c" and "a", "bc"
    // feed different bytes.
    void text(const char* s) { bytes(s, std::strlen(s) + 1); }
    std::uint64_t result() const { return h_; }

private:
    std::uint64_t h_ = 14695981039346656037ull;
};

// Visits parents before children. The scene is depth 0 and its grandchildren, at depth 2, are the
// last nodes hashed. Feeding the depth in separates a child from a sibling of the same type.
void hashTree(Fnv& h, const eng::Node* node, int depth) {
    h.text(typeid(*node).name());
    h.value(depth);
    if (depth < 2) {
        for (const eng::Node* child : node->getChildren()) {
            hashTree(h, child, depth + 1);
        }
    }
}

} // namespace

std::uint64_t gameStateHash() {
    Fnv h;
    for (int32_t v :
         {g_GameMoney,         g_GameLeiPack,       g_GameKxPack,        g_GameHpPack,
          g_CJ_KillNpc,        g_CJ_KillBoss,       g_CJ_HpPack,         g_CJ_LeiPack,
          g_CJ_KxPack,         NB_QIANG_SUO,        DUNPAI_SUO,          g_GameDunOpen,
          FANGDANYI_SUO,       ChaoJiDanJia,        g_IsNoInFive,        g_GameTimeGet,
          g_GameTimeSum,       NvWangMoShi,         NvWangMoShi_type,    game_level_count,
          game_smlevel1_count, game_smlevel2_count, game_smlevel3_count, game_smlevel4_count,
          game_smlevel5_count, g_GameLevel,         g_GameSmlLevel,      GameSumNpc,
          GameSceneNpc,        g_GameNpcTem,        g_GameScore,         g_GameCarom,
          GameLeiFire,         GameonDun,           g_nHelpID,           JuQing_type,
          CanvasIndex}) {
        h.value(v);
    }
    h.value(m_bpJudgeHold);
    h.value(Game_Qiang_Type_Level);
    h.value(NbQiang_sui);
    h.value(g_GunZD);
    h.value(g_GameRoleHP);
    h.value(g_GameDef);
    h.value(eng::Clock::simulatedFrames());
    if (const eng::Scene* scene = eng::Director::getInstance()->getRunningScene()) {
        hashTree(h, scene, 0);
    }
    return h.result();
}

std::string gameStateHashText() {
    // Sixteen digits plus the terminating zero; %016llx pads small values with leading zeros.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(gameStateHash()));
    return text;
}
