/*
 * Holds asset paths as inline static strings, one instance per program however many files include
 * the header, next to functions for the names that depend on a level. Constants ending in a slash
 * are folder prefixes that need a name appended. A path has to match its asset's name, so a string
 * here and the asset change together.
 */
#pragma once
// The game's resource folders and paths under the resource root. Effect
// names carry the graphics quality level, so projectiles fetch the variant of
// the level in force from the effect pools.
#include <string>

#include "vocab/BTAILevel.h"

namespace game {

// The strings are built during static initialisation. A global defined after the include of this
// header may read them in its own initialiser, since inline variables come first in that order.
class ResourcePath {
public:
    // folders
    static inline const std::string TankRoot = "0Tanks/";
    static inline const std::string ExplosionObjectsRoot = "1ExplosionObjects/";
    static inline const std::string FXRoot = "2FX/";
    static inline const std::string UIRoot = "3UI/";
    // A bare name without a folder; barrageText below, which differs only in its first letter, is
    // the full path.
    static inline const std::string BarrageText = "BarrageText";

    // effect base names
    static inline const std::string tankShellExplosionFX = "TankShellExplosionFX";
    // A base name has neither folder nor level. FXRoot plus the result of BombExplosionFXName at
    // level 1 gives "2FX/BombExplosionFX_1", the same string as bombExplosionFX_1 below.
    static inline const std::string bombExplosionFX = "BombExplosionFX";
    static inline const std::string landMineFX = "LandMineFX";
    static inline const std::string missileExplosionFX = "MissileExplosionFX";
    static inline const std::string tankShellTrailFX = "TankShellTrailFX";
    static inline const std::string missileTrailFX = "MissileTrailFX";

    // effect names at the current quality level ("MissileTrailFX_0" at level 0)
    static std::string TankShellExplosionFXName();
    // A name kept across a quality change still points at the old variant, so ask again at each
    // use.
    static std::string BombExplosionFXName();
    static std::string LandMineFXName();
    static std::string MissileExplosionFXName();
    static std::string TankShellTrailFXName();
    static std::string MissileTrailFXName();

    // water
    static inline const std::string waterBubble = "3WaterFX/WaterBubble";
    // The water paths carry no quality suffix and stay the same at each level.
    static inline const std::string waterFoam = "3WaterFX/WaterFoam";
    static inline const std::string waterSplash = "3WaterFX/WaterSplash";

    // effects by level
    static inline const std::string bombExplosionFX_0 = "2FX/BombExplosionFX_0";
    // Constants exist for levels 0 and 1, whereas the name functions append whatever level is in
    // force. Land mines have a base name but no full path in this list.
    static inline const std::string bombExplosionFX_1 = "2FX/BombExplosionFX_1";
    static inline const std::string missileExplosionFX_0 = "2FX/MissileExplosionFX_0";
    static inline const std::string missileExplosionFX_1 = "2FX/MissileExplosionFX_1";
    static inline const std::string missileTrailFX_0 = "2FX/MissileTrailFX_0";
    static inline const std::string missileTrailFX_1 = "2FX/MissileTrailFX_1";
    static inline const std::string tankShellExplosionFX_0 = "2FX/TankShellExplosionFX_0";
    static inline const std::string tankShellExplosionFX_1 = "2FX/TankShellExplosionFX_1";
    static inline const std::string tankShellTrailFX_0 = "2FX/TankShellTrailFX_0";
    static inline const std::string tankShellTrailFX_1 = "2FX/TankShellTrailFX_1";

    // interface
    static inline const std::string barrageText = "3UI/BarrageText";
    static inline const std::string line = "3UI/Line";
    static inline const std::string tankTalentNode = "3UI/TankTalentNode";

    // the module root itself loads from "System/Module"
    static inline const std::string module = "System/ModuleRoot";

    // sound; the battle tracks are gameSoundRoot followed by 1, 2 and 3
    static inline const std::string gameSoundRoot = "6AudioSource/Game";
    // Unlike gameSoundRoot, this is a complete path and takes no number.
    static inline const std::string homeSound = "6AudioSource/Home";
    static inline const std::string fire = "6AudioSource/FX/Fire";
    static inline const std::string aegisMortar = "6AudioSource/FX/AegisMortar";
    static inline const std::string laserSound = "6AudioSource/FX/LaserSound";
    static inline const std::string missileExplosion = "6AudioSource/FX/MissileExplosion";
    static inline const std::string missileLuanch = "6AudioSource/FX/MissileLuanch";
    static inline const std::string tankEngine = "6AudioSource/FX/TankEngine";
    static inline const std::string quantumShell = "6AudioSource/FX/QuantumShell";

    static inline const std::string deadFX = "7OtherFX/DeadFX";
    // A prefix: the item's name has to follow the slash.
    static inline const std::string storeItemRoot = "10StoreItems/";

    // behaviour trees
    static inline const std::string bTRoot_SimpleTankAI = "11AI/BTRoot_SimpleTankAI";
    // These roots sit directly in 11AI, while GetBTAIPath leads into its Level and Training
    // subfolders.
    static inline const std::string bTRoot_SmartTankAI = "11AI/BTRoot_SmartTankAI";
    static inline const std::string bTRoot_WayPointTankAI = "11AI/BTRoot_WayPointTankAI";
    // "11AI/Training/<name>" above 9999, else "11AI/Level<level/100>/BTAI_<level%100>_<name>";
    // a value without a member name is written as its number.
    static std::string GetBTAIPath(int level);
    // Converting to int gives both overloads one rule. The enum's numeric value is therefore part
    // of the path, and renumbering a member moves its asset.
    static std::string GetBTAIPath(BTAILevel level) { return GetBTAIPath(static_cast<int>(level)); }

    // promotion
    static inline const std::string fireTankPro = "12Promotion/FireTankPro";
    static inline const std::string puppetTankPro = "12Promotion/PuppetTankPro";
    static inline const std::string aegisTankPro = "12Promotion/AegisTankPro";
    static inline const std::string spaceTankPro = "12Promotion/SpaceTankPro";
    static inline const std::string armadaTankPro = "12Promotion/ArmadaTankPro";
    static inline const std::string gatherTankPro = "12Promotion/GatherTankPro";
    static inline const std::string t100TankPro = "12Promotion/T100TankPro";
    static inline const std::string cubeCardPro = "12Promotion/CubeCardPro";
    // The lower-case p is in the path as well as in the identifier, unlike its neighbours.
    static inline const std::string noAdsCardpro = "12Promotion/NoAdsCardpro";
};

// Asset-bundle names; no code loads asset bundles.
class AssetBundlePath {
public:
    // The same word as the last part of ResourcePath's gameSoundRoot, without the folder.
    static inline const std::string gameSoundRoot = "Game";
    static inline const std::string homeSound = "Home";
};

}  // namespace game
