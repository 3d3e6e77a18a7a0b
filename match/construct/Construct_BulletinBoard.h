#pragma once
// A bulletin board of a custom map: a text that the map's author types in
// the editor (a tap on the board in build mode opens the text entry) and
// that pops up in battle while the player's tank is near, reported by the
// tank-enter detector on the board's template.
//
// The text is written by whoever made the map and is shown to every player
// of it, so the pop-up shows it as plain text: rich-text tags appear as
// typed, never as markup.
#include <string>

#include "combat/construct/ConstructObject.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "match/map/SimpleTankEnterDetector.h"

namespace engine {
class Text;
class World;
}  // namespace engine

namespace game {

class TController;

class Construct_BulletinBoard : public ConstructObject, public ISimpelTankEnterReceive {
public:
    std::string content;                // the board's text
    std::string popupTemplate;          // resource path of the pop-up, a tween controller (template data)
    engine::Handle<TController> tctrl;  // the pop-up, made on the first entry
    engine::Handle<engine::Text> text;  // the pop-up's text

    // Raised in the board's world each time its text pops up for the local
    // player's tank: the board and the text shown (a headless run prints it).
    static engine::Event<Construct_BulletinBoard&, const std::string&>& onTextShown(engine::World& world);

    // saved data: the text as typed
    bool NeedSaveData() const override { return true; }
    std::string SaveData() override { return content; }
    void ReadData(const std::string& info) override { content = info; }

    // Opens the text entry with the text; a confirmed entry becomes the
    // text. Answers true, so the tap that opened it deletes nothing.
    bool OpenEdit() override;
    // Hides the pop-up and forgets the text: a board built again from the
    // recycle pool starts empty unless a load or an undo gives its text back.
    void OnGetOutScene() override;

    // entering (true): shows the text above the board; leaving: hides it
    void OnTankEnter(bool enter) override;

    void OnDestroy() override;

private:
    // Makes the pop-up under the battle's canvas; false when it cannot.
    bool MakePopup();
};

}  // namespace game
