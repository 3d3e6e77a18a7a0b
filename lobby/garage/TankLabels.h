#pragma once
// The small labels around the garage's current tank: its name,
// description, level, class, lock state and weapon family, the player's
// tank and shell scores, a tank icon on a gift-box prize, and a label that
// follows a 3D object on the screen. Each redraws from the current tank,
// the player document or a table row when its trigger fires.
//
// The shown tank level is the record's tank_level + 1 in the localized
// "TankLevel" format. Tank icons are loaded only for names of the tank
// enumeration, never from a path made of a document's or table's value.
#include <string>
#include <string_view>

#include "data/widgets/BasePlayerInfoListener.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/core/TEngineBehaviour.h"
#include "vocab/TankType.h"

namespace engine {
class Camera;
class Entity;
class MeshRenderer;
class Transform;
}  // namespace engine

namespace game {

class TBase;
class UILocalize;

// The texts of a tank's level: "TankLevel" with tank_level + 1.
std::string TankLevelText(int tankLevel);

// A component that redraws on start and on every change of the current tank.
class CurrentTankWidget : public TEngineBehaviour {
public:
    void Start() override;
    void OnDestroy() override;
    virtual void Redraw() = 0;

protected:
    TankType Current() const;

private:
    engine::Subscription changed_;
};

class TankNameText : public CurrentTankWidget {
public:
    void Redraw() override;
    engine::Handle<UILocalize> localize;
};

class TankDescriptionText : public CurrentTankWidget {
public:
    void Redraw() override;
    engine::Handle<UILocalize> localize;
};

class TankWeaponTypeUI : public CurrentTankWidget {
public:
    void Redraw() override;
    engine::Handle<engine::Image> weaponImage;
};

// A "tank"-key listener that also redraws on enable and on every change of
// the current tank.
class CurrentTankListener : public BasePlayerInfoListener {
public:
    std::string PropertyName() const override { return "tank"; }
    void OnEnable() override;
    void OnDisable() override;

protected:
    TankType Current() const;
    bool Owned() const;

private:
    engine::Subscription changed_;
};

class TankLevelUI : public CurrentTankListener {
public:
    void OnPropertyChanged(const JsonValue& n) override;
    engine::Handle<engine::Text> levelText;
    engine::Handle<engine::Image> lockImage;
};

class TankLevelLockTypeUI : public CurrentTankListener {
public:
    void OnPropertyChanged(const JsonValue& n) override;
    engine::Handle<engine::Text> levelText;
    engine::Handle<engine::Image> tankClassTypeImage;
    engine::Handle<engine::Entity> lockImage;
};

class TankLockUI : public CurrentTankListener {
public:
    void OnPropertyChanged(const JsonValue& n) override;
    engine::Handle<engine::Entity> lockImage;
    bool reverse = false;  // shown for owned tanks instead
};

class TankAndShellPowerText : public TEngineBehaviour {
public:
    void OnEnable() override;
    engine::Handle<engine::Text> tankScoreText;
    engine::Handle<engine::Text> shellScoreText;
};

class TankComponentBox : public TEngineBehaviour {
public:
    // Only a name of the tank enumeration gives an icon; any other text is
    // logged once per text and shows none.
    void SetIconByTankType(std::string_view tankType);
    engine::Handle<engine::MeshRenderer> tankIconRenderer;
};

// A label kept over a 3D object on the screen, locked unless its key of
// the player document reads "1".
class BaseObjectInfoUI : public BasePlayerInfoListener {
public:
    std::string PropertyName() const override { return typeString; }
    void OnPropertyChanged(const JsonValue& n) override;
    void LateUpdate() override;
    virtual void Place();
    virtual void Show(bool showUI);
    virtual void SetLockUI(bool isUnlocked);

    engine::Handle<engine::Transform> target;
    std::string typeString;
    float yOffset = 0;
    engine::Handle<engine::Entity> lockImageUI;
    engine::Handle<TBase> lockTween;
    bool unlocked = false;
};

class TankHomeUI : public BaseObjectInfoUI {};

}  // namespace game
