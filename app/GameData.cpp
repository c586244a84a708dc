/*
 * Holds the game's shared globals, brings them to their start values and moves the long-lived ones
 * to and from the settings store. GameOpenInit resets everything, sets the values of a fresh
 * install and then calls readData, which either stores those values on a first run or loads the
 * stored ones over them, so that order matters. Later saves are partial: one function writes the
 * main values from a table, while small ones write a single purchase, reward or piece. The last
 * two functions freeze and resume the battle layer recorded in Global.
 */
#include "app/GameData.h"

#include "app/Global.h"
#include "app/LevelOpenTable.h"
#include "app/Singleton.h"
#include "engine/Layer.h"
#include "engine/UserDefault.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

// ---- Progress, economy and equipment ----------------------------------------------------

int32_t g_GameMoney = 1000;
int32_t g_GameLeiPack = 0;
int32_t g_GameKxPack = 0;
int32_t g_GameHpPack = 0;
int32_t g_CJ_KillNpc = 0;
int32_t g_CJ_KillBoss = 0;
int32_t g_CJ_HpPack = 0;
int32_t g_CJ_LeiPack = 0;
int32_t g_CJ_KxPack = 0;
int32_t m_bpJudgeHold[23] = {};
GunRecord Game_Qiang_Type_Level[9] = {};
int32_t NbQiang_sui[10] = {};
int32_t NB_QIANG_SUO = 0;
int32_t DUNPAI_SUO = 0;
int32_t g_GameDunOpen = 0;
int32_t FANGDANYI_SUO = 0;
int32_t ChaoJiDanJia = 0;
uint8_t Qiang_jieshaoKuang = 0;
int32_t g_IsNoInFive = 0;
int32_t g_GameTimeGet = 0;
int32_t g_GameTimeSum = 0;
int32_t g_tsMoney = 0;
int32_t NvWangMoShi = 0;
int32_t NvWangMoShi_type = 0;
int32_t game_level_count = 0;
int32_t game_smlevel1_count = 0;
int32_t game_smlevel2_count = 0;
int32_t game_smlevel3_count = 0;
int32_t game_smlevel4_count = 0;
int32_t game_smlevel5_count = 0;
int32_t game_level_count_nvwang = 0;
int32_t game_smlevel1_count_nvwang = 0;
int32_t game_smlevel2_count_nvwang = 0;
int32_t game_smlevel3_count_nvwang = 0;
int32_t game_smlevel4_count_nvwang = 0;
int32_t game_smlevel5_count_nvwang = 0;

// ---- Selected level and battle run-time state -------------------------------------------

int32_t g_GameLevel = 0;
int32_t g_GameSmlLevel = 0;
float g_GameRoleHP = 0.0f;
float g_GameDef = 0.0f;
int32_t g_GunZD[9] = {};
int32_t GameSumNpc = 0;
int32_t GameSceneNpc = 0;
int32_t g_GameNpcTem = 0;
int32_t g_GameScore = 0;
int32_t g_GameCarom = 0;
int32_t g_GameCaromSleep = 0;
int32_t GameLeiFire = 0;
int32_t GameonDun = 0;
uint8_t blockData = 0;
int32_t dou_time = 0;
int32_t g_DaoDanCreat = 0;
int32_t g_nHelpID = 0;
int32_t JuQing_type = 1;

// ---- Screen state -----------------------------------------------------------------------

int32_t CanvasIndex = 0;
uint8_t g_creatTostData = 0;
int32_t g_nTostID = 0;
std::string g_sTostStr;
uint8_t g_bIsUiBuyWq = 0;
const char* Key_Font[128] = {
    "player1",   "player2",   "player3",   "player4",   "player5",   "player6",   "player7",
    "player8",   "player9",   "player10",  "player11",  "player12",  "player13",  "player14",
    "player15",  "player16",  "player17",  "player18",  "player19",  "player20",  "player21",
    "player22",  "player23",  "player24",  "player25",  "player26",  "player27",  "player28",
    "player29",  "player30",  "player31",  "player32",  "player33",  "player34",  "player35",
    "player36",  "player37",  "player38",  "player39",  "player40",  "player41",  "player42",
    "player43",  "player44",  "player45",  "player46",  "player47",  "player48",  "player49",
    "player50",  "player51",  "player52",  "player53",  "player54",  "player55",  "player56",
    "player57",  "player58",  "player59",  "player60",  "player61",  "player62",  "player63",
    "player64",  "player65",  "player66",  "player67",  "player68",  "player69",  "player70",
    "player71",  "player72",  "player73",  "player74",  "player75",  "player76",  "player77",
    "player78",  "player79",  "player80",  "player81",  "player82",  "player83",  "player84",
    "player85",  "player86",  "player87",  "player88",  "player89",  "player90",  "player91",
    "player92",  "player93",  "player94",  "player95",  "player96",  "player97",  "player98",
    "player99",  "player100", "player101", "player102", "player103", "player104", "player105",
    "player106", "player107", "player108", "player109", "player110", "player111", "player112",
    "player113", "player114", "player115", "player116", "player117", "player118", "player119",
    "player120", "player121", "player122", "player123", "player124", "player125", "player126",
    "player127", "",
};

// ---- Persistence --------------------------------------------------------------------------

namespace {

eng::UserDefault* store() {
    return eng::UserDefault::getInstance();
}

/// A key built from a pattern and a number, in the 32-byte buffer every key name uses.
struct Key {
    // The text lives inside the Key, so a temporary Key is good only until the end of the
    // statement that uses it. The longest name built here, "qiang_type7_level_KQ", has 20
    // characters and fits; snprintf would cut a longer one at 31.
    char text[32] = {};
    Key(const char* pattern, int n) { std::snprintf(text, sizeof text, pattern, n); }
};

int readInt(const char* key) {
    // A key never stored reads as 0, which readData takes as not bought, not collected or not
    // claimed.
    return store()->getInteger(key, 0);
}

/// The values every full save stores, under their keys.
struct SavedValue {
    const char* key;
    int32_t* value;
};
// One table drives the load, the full save and the first-run test, so an entry added here takes
// part in all three. g_GameHpPack is absent, which is why it returns to 3 at each start.
constexpr SavedValue kSavedValues[] = {
    {"g_GameMoney", &g_GameMoney},     {"g_GameLeiPack", &g_GameLeiPack},
    {"g_GameKxPack", &g_GameKxPack},   {"g_CJ_KillNpc", &g_CJ_KillNpc},
    {"g_CJ_KillBoss", &g_CJ_KillBoss}, {"g_CJ_HpPack", &g_CJ_HpPack},
    {"g_CJ_LeiPack", &g_CJ_LeiPack},   {"g_CJ_KxPack", &g_CJ_KxPack},
    {"g_GameDunOpen", &g_GameDunOpen}, {"g_IsNoInFive", &g_IsNoInFive},
};

/// A store whose first-run mark was lost to damage still holds the player's values: only a
/// store without any of them is a first run.
bool holdsSavedValues() {
    for (const SavedValue& v : kSavedValues) {
        // The key's presence counts, not its value: a player whose stored balance is 0 is still a
        // returning player.
        if (store()->hasKey(v.key)) {
            return true;
        }
    }
    return false;
}

} // namespace

namespace {

// Every global above back to its value in a new process.
void resetProgress() {
    // These values repeat the initialisers at the top of the file. A global added there needs its
    // line in one of the reset functions too, or it carries over into a game restarted in the same
    // process.
    g_GameMoney = 1000;
    g_GameLeiPack = g_GameKxPack = g_GameHpPack = 0;
    g_CJ_KillNpc = g_CJ_KillBoss = g_CJ_HpPack = g_CJ_LeiPack = g_CJ_KxPack = 0;
    std::fill(std::begin(m_bpJudgeHold), std::end(m_bpJudgeHold), 0);
    // An empty record has locked = 0, which means owned, so after this line alone all nine guns
    // count as owned; GameOpenInit locks guns 1 to 8 again.
    std::fill(std::begin(Game_Qiang_Type_Level), std::end(Game_Qiang_Type_Level), GunRecord{});
    std::fill(std::begin(NbQiang_sui), std::end(NbQiang_sui), 0);
    NB_QIANG_SUO = DUNPAI_SUO = g_GameDunOpen = FANGDANYI_SUO = ChaoJiDanJia = 0;
    Qiang_jieshaoKuang = 0;
    g_IsNoInFive = g_GameTimeGet = g_GameTimeSum = g_tsMoney = 0;
    NvWangMoShi = NvWangMoShi_type = 0;
    game_level_count = game_smlevel1_count = game_smlevel2_count = game_smlevel3_count = 0;
    game_smlevel4_count = game_smlevel5_count = 0;
    game_level_count_nvwang = game_smlevel1_count_nvwang = game_smlevel2_count_nvwang = 0;
    game_smlevel3_count_nvwang = game_smlevel4_count_nvwang = game_smlevel5_count_nvwang = 0;
}

void resetBattleState() {
    g_GameLevel = g_GameSmlLevel = 0;
    g_GameRoleHP = g_GameDef = 0.0f;
    std::fill(std::begin(g_GunZD), std::end(g_GunZD), 0);
    GameSumNpc = GameSceneNpc = g_GameNpcTem = g_GameScore = g_GameCarom = 0;
    g_GameCaromSleep = GameLeiFire = GameonDun = 0;
    blockData = 0;
    dou_time = g_DaoDanCreat = g_nHelpID = 0;
    // Starts at 1, unlike its neighbours, to match its initialiser.
    JuQing_type = 1;
}

void resetScreenState() {
    CanvasIndex = 0;
    // A leftover 1 would make creatToast return at once, and no confirmation box could open in the
    // new game.
    g_creatTostData = 0;
    g_nTostID = 0;
    g_sTostStr.clear();
    g_bIsUiBuyWq = 0;
}

} // namespace

void resetGameData() {
    resetProgress();
    resetBattleState();
    resetScreenState();
    resetLevelOpenTable();
}

void GameOpenInit() {
    resetGameData(); // a start in a process that ran a game before starts as a new one
    Game_Qiang_Type_Level[0].locked = 0;
    Game_Qiang_Type_Level[0].level = 1;
    for (int i = 1; i < 9; ++i) {
        // Must come before readData, which only ever clears locks: a gun without a stored purchase
        // stays locked because of this loop.
        Game_Qiang_Type_Level[i].locked = 1;
    }
    g_GameHpPack = 3;
    // On a first run readData stores these counts; on later starts it replaces them with the
    // stored ones, so a player who saved 4 grenades gets 4, not 30.
    g_GameLeiPack = 30;
    g_GameKxPack = 10;
    g_GameTimeGet = 0;
    g_GameTimeSum = 0;
    readData();
}

void readData() {
    const bool marked = store()->getBool("box2d", false);
    // Both tests are needed. With the mark alone, a store that lost it would have the player's
    // balance and counters overwritten by start values.
    if (!marked && !holdsSavedValues()) {
        // First run: the start values become the stored ones.
        g_saveData();
        return;
    }
    for (const SavedValue& v : kSavedValues) {
        *v.value = readInt(v.key);
    }

    if (const int v = readInt("NB_QIANG_SUO"); v != 0) {
        Qiang_jieshaoKuang = 0;
        NB_QIANG_SUO = v;
        // The super gun has index 8 and is unlocked by this flag alone; the loop over guns 1 to 7
        // below does not reach it.
        Game_Qiang_Type_Level[8].locked = 0;
    } else {
        Qiang_jieshaoKuang = 1;
        NB_QIANG_SUO = 0;
    }
    if (const int v = readInt("DUNPAI_SUO"); v != 0) {
        DUNPAI_SUO = v;
        // Overrides the value just loaded from the table, so a bought shield is usable even if
        // g_GameDunOpen was stored as 0. Without the purchase, the loaded value stands.
        g_GameDunOpen = 1;
    } else {
        DUNPAI_SUO = 0;
    }
    if (const int v = readInt("FANGDANYI_SUO"); v != 0) {
        FANGDANYI_SUO = v;
        // Bought armour starts at full strength; its wear is not stored.
        g_GameDef = 1.0f;
    } else {
        FANGDANYI_SUO = 0;
    }

    for (int i = 0; i < 23; ++i) {
        m_bpJudgeHold[i] = readInt(Key("m_bpJudgeHold%d", i).text);
        // One loop fills two arrays of different length: 23 reward marks, but only the first 10
        // passes have a super-gun piece.
        if (i < 10) {
            NbQiang_sui[i] = readInt(Key("NbQiang_sui%d", i).text);
        }
    }
    for (int n = 1; n <= 7; ++n) {
        if (readInt(Key("qiang_type%d_level_KQ", n).text) != 0) {
            Game_Qiang_Type_Level[n].locked = 0;
        }
    }
    // Reached without the mark only when saved values were found; writing it back lets the next
    // start load directly.
    if (!marked) {
        store()->setBool("box2d", true);
        store()->flush();
    }
}

void g_saveData() {
    eng::UserDefault* s = store();
    s->setBool("box2d", true);
    for (const SavedValue& v : kSavedValues) {
        // Covers the table only. Purchase flags, reward marks and gun keys are not written here,
        // so a change to one of those needs its own store call.
        s->setInteger(v.key, *v.value);
    }
    s->flush();
}

void gSaveDataGameArm(int gun) {
    // Only guns 1 to 7 are read back by readData. The flush also keeps values set just before,
    // such as the reduced balance that CToastLayer stores when a gun is bought.
    store()->setInteger(Key("qiang_type%d_level_KQ", gun).text, 1);
    store()->flush();
}

void gSaveDataGameLingQu(int i) {
    if (i < 0 || i >= 23) {
        return; // not an achievement: writing m_bpJudgeHold[i] would corrupt other globals
    }
    m_bpJudgeHold[i] = 1;
    store()->setInteger(Key("m_bpJudgeHold%d", i).text, 1);
    // The balance goes out in the same flush as the claim, so coins of the reward must be added to
    // g_GameMoney before this call.
    store()->setInteger("g_GameMoney", g_GameMoney);
    store()->flush();
}

void gSaveDataNbQiang_sui(int i) {
    // Leaves NbQiang_sui itself unchanged, so the caller sets the global; the stored piece waits
    // for a later flush.
    store()->setInteger(Key("NbQiang_sui%d", i).text, 1);
}

// ---- The battle freeze --------------------------------------------------------------------

void pauseGameLayer() {
    if (eng::Layer* layer = Singleton<Global>::instance()->gameLayer) {
        // The whole subtree: enemies, their sprites, flights, trails and the effects inside.
        layer->pauseSchedulerAndActionsRecursive();
    }
}

void resumeGameLayer() {
    // The layer is looked up afresh rather than remembered from the pause, so the resume acts on
    // whichever battle is recorded now.
    if (eng::Layer* layer = Singleton<Global>::instance()->gameLayer) {
        layer->resumeSchedulerAndActionsRecursive();
    }
}
