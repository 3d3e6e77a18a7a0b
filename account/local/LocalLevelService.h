#pragma once
// The local account server's player settings and stand-alone levels: the
// rename (100), playing (1410) and finishing (1420) a level, and the two
// match settings (1450 allow matching a level down, 1451 the room level
// limit). Every change is stored and pushed (50, and 51 for a tank the
// finish gave) before the reply.
//
// The server is the authority for the levels. A chapter is a plain tank's
// stage ("e1_levels" to "e8_levels", CHAPTER_LEVELS characters); a level is
// played or finished only with the chapter's tank owned and the level open,
// a finish never lowers a level's state, and a pass opens the next level.
// The chapter's first level opens with its tank. Rewards come from the
// server's tables: the Config row's stand-alone win coins for each pass of a
// level the link asked to play (or for the first pass when it did not), the
// level cube once per level, the first time its state reaches '3'. Passing
// a chapter's last level the first time opens the next chapter and gives
// its tank when the player lacks it (the chapter's prize; the store still
// sells it before).
//
// A new name is checked for UTF-8, control characters and markup brackets,
// its length against the Config row's limit and against the shipped banned
// words; the first rename is free and every later one takes a rename card.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "wire/dispatch/BaseMsgHandler.h"
#include "account/local/LocalPlayerStore.h"
#include "data/tables/ErrorCode.h"
#include "engine/core/Event.h"
#include "vocab/TankType.h"

namespace game {

class LocalAccountServer;
class LocalLoginService;
class Tables;

class LocalLevelService : public BaseMsgHandler {
public:
    static constexpr int CHAPTER_LEVELS = 5;
    static constexpr int FIRST_CHAPTER = 1;     // E1
    static constexpr int LAST_CHAPTER = 8;      // E8
    static constexpr int LEVEL_CUBE_BONUS = 1;  // the one cube a level hides
    static constexpr int MAX_MATCH_LEVEL_LIMIT = 100;

    // Banned words of names; the shipped list "1Data/AvoidWords" when the
    // service starts, and whatever a test sets.
    std::vector<std::string> illegalWords;

    void InitComponent() override;
    void Init() override;

    // What a pass of a level changes in a chapter text: the level's state
    // never drops, and the next level opens.
    static std::string ApplyPass(std::string levels, int index, char state);

private:
    struct Edit;

    void OnRename(BaseConn& conn, const std::string& name);
    void OnPlayLevel(BaseConn& conn, int tank, int index);
    void OnFinishLevel(BaseConn& conn, int tank, int index, int state);
    void OnSwitchDownGrade(BaseConn& conn);
    void OnSetLevelLimit(BaseConn& conn, int limit);

    std::optional<LocalPlayerStore::Player> PlayerOf(BaseConn& conn) const;
    // The chapter's text as the rules read it: as long as a chapter, with the
    // first level open when the player owns the chapter's tank.
    static std::string Chapter(const LocalPlayerStore::Player& player, int chapter);
    PlayerLevelsErrorCode CheckLevel(const LocalPlayerStore::Player& player, int tank, int index) const;
    bool Commit(BaseConn& conn, LocalPlayerStore::Player& player, const Edit& edit);
    void LoadIllegalWords();

    engine::Handle<LocalAccountServer> server_;
    engine::Handle<LocalLoginService> login_;
    engine::Subscription disconnectSub_;
    // The level each link asked to play last and has not finished since.
    std::map<std::string, std::pair<int, int>> playing_;
};

}  // namespace game
