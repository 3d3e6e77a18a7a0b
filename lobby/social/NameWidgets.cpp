/*
 * Lets the player change the nickname and supplies a random default one. The rename side fills its
 * field from the player store, checks the typed name against it, asks for confirmation and hands
 * the request to the network module; it writes nothing to the store itself. The random side
 * returns the nickname kept on the device, or draws one from the word list and stores it.
 */
#include "lobby/social/NameWidgets.h"

#include "account/modules/NetPlayerInfoModule.h"
#include "data/store/PlayerData.h"
#include "engine/core/Entity.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/tools/ResLoader.h"
#include "framework/ui/AlertView.h"

namespace game {

// ---------------------------------------------------------------- rename

void RenameController::Start() {
    if (!inputField) inputField = GetComponent<engine::InputField>();
    click_.Bind(renameButton.get(), [this] { Rename(); });
    BasePlayerInfoText::Start();
}

// The value passed in is ignored; the nickname is read from the store again and replaces whatever
// is typed in the field.
void RenameController::OnPropertyChanged(const JsonValue&) { ShowCurrent(); }

void RenameController::ShowCurrent() {
    if (engine::InputField* field = inputField.get())
        field->SetText(PlayerData::In(entity().world()).GetString("nickname"));
}

void RenameController::Rename() {
    engine::World& world = entity().world();
    engine::InputField* field = inputField.get();
    if (!field) return;
    const std::string name = field->text();
    const PlayerData& data = PlayerData::In(world);
    // This test comes before the card count, so an unchanged name gets kSameName even when the
    // player has no card. Both refusals leave the typed text in place.
    if (name == data.GetString("nickname")) {
        AlertView::ShowAlertView(kSameName);
        return;
    }
    if (data.GetInt("rename_card") <= 0) {
        AlertView::ShowAlertView(kNoCard);
        return;
    }
    // The typed name fills the question as plain text.
    AlertView::ShowQueryView("确定改名为：" + name + "？",
                             {this, [this, name](bool confirmed) {
                                  // The lambda keeps its own copy of the name, so the name sent is
                                  // the one the question showed. Declining puts the stored
                                  // nickname back in the field.
                                  if (!confirmed) {
                                      ShowCurrent();
                                      return;
                                  }
                                  if (NetPlayerInfoModule* info = NetPlayerInfoModule::Singleton(entity().world()))
                                      info->RequestChangeNickName(name);
                              }});
}

// ---------------------------------------------------------------- random name

std::vector<std::string> RandomName::SplitWords(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    // The text after the last '+' is the last piece: "a++b" gives "a", "" and "b", and an empty
    // text gives one empty piece. start is at most the text's length, which substr still accepts.
    for (;;) {
        const size_t plus = text.find('+', start);
        out.push_back(text.substr(start, plus == std::string::npos ? std::string::npos : plus - start));
        if (plus == std::string::npos) break;
        start = plus + 1;
    }
    return out;
}

void RandomName::Load() {
    // A missing or empty asset leaves names and the generator as they were.
    const auto* asset = ResLoader::Load<engine::TextAsset>(WORD_LIST);
    if (!asset || asset->text().empty()) return;
    names = SplitWords(asset->text());
    if (!names.empty()) nameRandom_ = std::make_unique<std::mt19937>(std::random_device{}());
}

std::string RandomName::GetRandomName() {
    Load();
    if (names.empty()) return {};
    // The distribution includes both ends, hence size - 1: three names give 0 to 2. Without a
    // generator nameIndex keeps its value, and the next line turns one outside the list into 0.
    if (nameRandom_)
        nameIndex = std::uniform_int_distribution<int>(0, static_cast<int>(names.size()) - 1)(*nameRandom_);
    if (nameIndex < 0 || nameIndex >= static_cast<int>(names.size())) nameIndex = 0;
    return names[static_cast<size_t>(nameIndex)];
}

std::string RandomName::GetName() {
    if (LocalDBCtrl::HasKey(LocalDBCtrl::strNickName)) return LocalDBCtrl::GetNickName();
    const std::string name = GetRandomName();
    LocalDBCtrl::SetNickName(name);
    return name;
}

void RegisterNameWidgetsTypes() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<RenameController>("RenameController")
        .Field("inputField", &RenameController::inputField)
        .Field("renameButton", &RenameController::renameButton)
        .Field("text", &RenameController::text);
    ComponentRegistry::Register<RandomName>("RandomName");
}

}  // namespace game
