#pragma once
// A widget that shows one top-level key of the logged-in player's document
// and follows it: the world's player-data store calls it after every push
// that names the key, so nothing polls. The key may change with a selection;
// Refresh moves the registration to the new key. A hidden widget stays
// registered and keeps redrawing; only its destruction ends it.
//
// BasePlayerInfoText writes the value into a text; BaseGrowContentInfoListener
// counts a currency from its last settled value to the new one over one
// second of unscaled time.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class PlayerData;

class BasePlayerInfoListener : public TEngineBehaviour {
public:
    using JsonValue = nlohmann::ordered_json;

    // The top-level key of the player document the widget shows.
    virtual std::string PropertyName() const = 0;
    // Redraws from the key's value (null when the document lacks the key).
    virtual void OnPropertyChanged(const JsonValue& n) = 0;
    // Binds to the current key when it changed, then redraws from its value.
    virtual void Refresh();

    void AddListener();
    void RemoveListener();

    void Start() override;
    void OnDestroy() override;

    bool listenedState = false;
    std::string cachedPropertyName;

protected:
    // The store of this widget's world.
    PlayerData& Store() const;

private:
    engine::Subscription listener_;
};

class BasePlayerInfoText : public BasePlayerInfoListener {
public:
    // A string as it is, anything else in its JSON form; nothing for a
    // missing key.
    static std::string TextOf(const JsonValue& n);

    void OnPropertyChanged(const JsonValue& n) override;

    engine::Handle<engine::Text> text;
};

class BaseGrowContentInfoListener : public BasePlayerInfoListener {
public:
    static constexpr float DURATION = 1.0f;  // seconds of unscaled time

    // The last settled value of the currency, shared by every widget of the
    // class in the world; 0 before the first count.
    virtual int CurrentCount() const = 0;
    virtual void CurrentCount(int value) = 0;

    // Starts a count to the record's value of the key; a count under way
    // starts again from the last settled value.
    void OnPropertyChanged(const JsonValue& n) override;
    void Update() override;

    engine::Handle<engine::Text> text;
    int targetCount = 0;
    float t = 0;
    bool startGrow = false;
};

}  // namespace game
