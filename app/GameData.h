#pragma once
// The game's shared state: plain globals that every screen reads and writes directly, the
// stored-settings persistence of the long-lived ones, and the battle freeze.
//
// Widths: "int" is int32_t, "float" is float, a flag "byte" is uint8_t holding 0 or 1.
// All of it is touched from the engine's main thread only; nothing is locked.

#include "sound/SoundSwitches.h"

#include <cstdint>
#include <string>

/// One gun's state; `Game_Qiang_Type_Level` holds nine, index 0 … 8 (the armory calls
/// index i "gun i+1").
struct GunRecord {
    int32_t locked;        ///< 1 = not owned, 0 = owned
    int32_t level;         ///< upgrade level 1 … 10; scales the gun's damage
    int32_t magazineBonus; ///< rounds added to the magazine; starts at 0, nothing changes it
};

// ---- Progress, economy and equipment (long-lived; most are stored) -----------------------

extern int32_t g_GameMoney;       ///< the coin balance (1000 at load)
extern int32_t g_GameLeiPack;     ///< grenades carried (30 after GameOpenInit)
extern int32_t g_GameKxPack;      ///< air-support calls carried (10 after GameOpenInit)
extern int32_t g_GameHpPack;      ///< first-aid packs carried; 3 at every start, never stored
extern int32_t g_CJ_KillNpc;      ///< achievement counter: ordinary enemies killed
extern int32_t g_CJ_KillBoss;     ///< achievement counter: bosses killed
extern int32_t g_CJ_HpPack;       ///< achievement counter: first-aid packs used
extern int32_t g_CJ_LeiPack;      ///< achievement counter: grenades thrown
extern int32_t g_CJ_KxPack;       ///< achievement counter: air-support calls made
extern int32_t m_bpJudgeHold[23]; ///< achievement reward i claimed (1) or not (0)
extern GunRecord Game_Qiang_Type_Level[9]; ///< the nine guns
extern int32_t NbQiang_sui[10];            ///< super-gun (index 8) pieces collected, 1 each
extern int32_t NB_QIANG_SUO;               ///< the super gun was unlocked for coins
extern int32_t DUNPAI_SUO;                 ///< the shield has been bought
extern int32_t g_GameDunOpen;              ///< the shield can be used in battle
extern int32_t FANGDANYI_SUO;              ///< the body armour has been bought
extern int32_t ChaoJiDanJia;               ///< extra magazines bought
extern uint8_t Qiang_jieshaoKuang;         ///< 1 while the super gun is not yet unlocked
extern int32_t g_IsNoInFive;               ///< the one-time coin gift of a fifth level was given
extern int32_t g_GameTimeGet;              ///< frames left until the next timed coin gift
extern int32_t g_GameTimeSum;              ///< timed coin gifts collected since start-up
extern int32_t g_tsMoney;                  ///< coins of the last timed gift, for its display
extern int32_t NvWangMoShi;                ///< the second game mode (queen mode) is unlocked
extern int32_t NvWangMoShi_type;           ///< the game mode chosen in the main menu
// Copies of the level-progress keys, kept by level select.
extern int32_t game_level_count;    ///< highest scene unlocked, 0 … 4
extern int32_t game_smlevel1_count; ///< levels cleared in scene 0
extern int32_t game_smlevel2_count; ///< levels cleared in scene 1
extern int32_t game_smlevel3_count; ///< levels cleared in scene 2
extern int32_t game_smlevel4_count; ///< levels cleared in scene 3
extern int32_t game_smlevel5_count; ///< levels cleared in scene 4
// The same for the second game mode.
extern int32_t game_level_count_nvwang;    ///< highest scene unlocked, second mode
extern int32_t game_smlevel1_count_nvwang; ///< levels cleared in scene 0, second mode
extern int32_t game_smlevel2_count_nvwang; ///< levels cleared in scene 1, second mode
extern int32_t game_smlevel3_count_nvwang; ///< levels cleared in scene 2, second mode
extern int32_t game_smlevel4_count_nvwang; ///< levels cleared in scene 3, second mode
extern int32_t game_smlevel5_count_nvwang; ///< levels cleared in scene 4, second mode

// ---- Selected level and battle run-time state (reset by the battle when it starts) -------

extern int32_t g_GameLevel;      ///< scene of the chosen level, 0 … 4
extern int32_t g_GameSmlLevel;   ///< level within the scene, 0 … 7
extern float g_GameRoleHP;       ///< the player's health, 1.0 = full, 0 = dead
extern float g_GameDef;          ///< the body armour's strength, 1.0 = full
extern int32_t g_GunZD[9];       ///< spare rounds of each gun outside its magazine
extern int32_t GameSumNpc;       ///< enemies still to spawn; 10000 target level; −1 boss level
extern int32_t GameSceneNpc;     ///< enemies alive on the battle field
extern int32_t g_GameNpcTem;     ///< targets still to be killed on a target level
extern int32_t g_GameScore;      ///< score of the battle
extern int32_t g_GameCarom;      ///< current combo count
extern int32_t g_GameCaromSleep; ///< frames since the combo last changed; ends after 200
extern int32_t GameLeiFire;      ///< 1 while grenades are armed instead of a gun
extern int32_t GameonDun;        ///< 1 while the shield is raised
extern uint8_t blockData;        ///< 1 while a reload is running
extern int32_t dou_time;         ///< frames of screen shake left after the player is hit
extern int32_t g_DaoDanCreat;    ///< frames before an enemy may fire the next missile
extern int32_t g_nHelpID;        ///< step of the in-battle tutorial
extern int32_t JuQing_type;      ///< number of the story dialogue to show next (1 at load)

// ---- Screen state, described by its owners ----------------------------------------------

/// Id of the screen now shown: 10 armory, 20 battle, 40 pause, 50 level complete,
/// 60 game over; 0 until the first of these opens.
extern int32_t CanvasIndex;
// music_on_off, sound_on_off and MOUNT_SOUND belong to the sound service below the game.
extern uint8_t g_creatTostData; ///< 1 while a confirmation box exists
extern int32_t g_nTostID;       ///< toast id of the box now (or last) open
extern std::string g_sTostStr;  ///< text of that box
extern uint8_t g_bIsUiBuyWq;    ///< 1 while a gun buy prompt is open in a battle
/// Dictionary keys of the story lines: entry i is "player<i+1>" for i < 127, entry 127 "".
/// Points at static strings owned by the game.
extern const char* Key_Font[128];

// ---- Persistence --------------------------------------------------------------------------

/// Puts every global of this file and the level-open table back to their values in a new
/// process. GameOpenInit calls it first: when a game starts again in the same process, nothing
/// of the last one may show in the next, nor be stored as a fresh install's start values.
void resetGameData();
/// Puts every global back as a new process has it (resetGameData), sets the start values and
/// loads the stored ones; called by the start-up, so a game started again in the same process
/// (a phone activity made anew) keeps nothing of the last one.
void GameOpenInit();
/// Loads the stored state into the globals; on the first run stores the start values.
void readData();
/// Stores "box2d" and the main values, then flushes once.
void g_saveData();
/// Stores gun `gun` (1 … 7) as bought ("qiang_type%d_level_KQ" = 1) and flushes.
void gSaveDataGameArm(int gun);
/// Marks achievement reward `i` (0 … 22) claimed, stores it with the balance, flushes.
void gSaveDataGameLingQu(int i);
/// Stores super-gun piece `i` (0 … 9) as collected, without flushing.
void gSaveDataNbQiang_sui(int i);

// ---- The battle freeze --------------------------------------------------------------------

/// Stops the scheduled callbacks and running actions of the battle layer and of every
/// object in its enemy list; does nothing while no battle layer is recorded in `Global`.
void pauseGameLayer();
/// Restarts what `pauseGameLayer` stopped.
void resumeGameLayer();
