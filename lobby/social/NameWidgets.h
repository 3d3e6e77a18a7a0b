#pragma once
// The player's name widgets: the rename field, which changes the nickname
// after a confirmation while the player holds a rename card, and the random
// default nickname drawn from the word list shipped with the app and kept on
// the device.
#include <random>
#include <string>
#include <vector>

#include "data/widgets/BasePlayerInfoListener.h"
#include "engine/ui/InputField.h"
#include "framework/core/TEngineBehaviour.h"
#include "framework/ui/ClickBinding.h"

namespace game {

class RenameController : public BasePlayerInfoText {
public:
    static constexpr const char* kSameName = "修改昵称与原昵称相同！请确认后再修改";
    static constexpr const char* kNoCard = "当前没有改名卡，请在商店中购买";

    engine::Handle<engine::InputField> inputField;
    engine::Handle<engine::Button> renameButton;

    std::string PropertyName() const override { return "nickname"; }
    void OnPropertyChanged(const JsonValue& n) override;
    void Start() override;
    void Rename();

private:
    void ShowCurrent();
    ClickBinding click_;
};

class RandomName : public TEngineBehaviour {
public:
    static constexpr const char* WORD_LIST = "1Data/adjName";

    std::vector<std::string> names;
    int nameIndex = 0;

    // The stored default nickname, or a new random one that is then stored.
    std::string GetName();
    std::string GetRandomName();
    // The pieces of a word list joined by '+' (empty pieces included).
    static std::vector<std::string> SplitWords(const std::string& text);

private:
    void Load();
    std::unique_ptr<std::mt19937> nameRandom_;
};

}  // namespace game
