/*
 * Keeps a widget in step with one key of the player document. Start calls Refresh, which registers
 * with the store when the key differs from the cached one and then draws the present value; later
 * pushes arrive through the callback. The growing counter only notes its target there and does the
 * drawing in Update, frame by frame.
 */
#include "data/widgets/BasePlayerInfoListener.h"

#include <algorithm>

#include "data/store/PlayerData.h"
#include "data/store/PlayerDataClass.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"

namespace game {

PlayerData& BasePlayerInfoListener::Store() const { return PlayerData::In(entity().world()); }

void BasePlayerInfoListener::Start() { Refresh(); }

void BasePlayerInfoListener::OnDestroy() { RemoveListener(); }

void BasePlayerInfoListener::Refresh() {
    const std::string key = PropertyName();
    if (cachedPropertyName != key) {
        // The old registration must go first: RemoveListener needs the cached key, which
        // AddListener overwrites.
        RemoveListener();
        AddListener();
    }
    OnPropertyChanged(Store().GetValueByKeyInternal(key));
}

void BasePlayerInfoListener::AddListener() {
    if (listenedState) return;
    listenedState = true;
    cachedPropertyName = PropertyName();
    // The callback holds a handle, not a bare pointer, so a call that comes after the widget is
    // gone does nothing.
    const engine::Handle<BasePlayerInfoListener> self(this);
    listener_ = Store().AddListenerInternal(cachedPropertyName, [self](const JsonValue& value) {
        if (BasePlayerInfoListener* widget = self.get()) widget->OnPropertyChanged(value);
    });
}

void BasePlayerInfoListener::RemoveListener() {
    if (!listenedState) return;
    listenedState = false;
    Store().RemoveListenerInternal(cachedPropertyName, listener_);
}

std::string BasePlayerInfoText::TextOf(const JsonValue& n) {
    if (n.is_null()) return {};
    // dump would put quotes around a string, so strings are taken out directly.
    return n.is_string() ? n.get<std::string>() : n.dump();
}

void BasePlayerInfoText::OnPropertyChanged(const JsonValue& n) {
    if (engine::Text* label = text.get()) label->SetText(TextOf(n));
}

void BaseGrowContentInfoListener::OnPropertyChanged(const JsonValue&) {
    // The typed record, not the pushed value: it holds the number whatever
    // form the push gave it.
    const PlayerDataClass* record = Store().MainData();
    const std::string key = PropertyName();
    if (!record) return;
    if (key == "coin") {
        targetCount = record->coin();
    } else if (key == "cube") {
        targetCount = record->cube();
    } else if (key == "diamond") {
        targetCount = record->diamond();
    }
    // A key other than these three leaves the target as it was, and the count still restarts.
    startGrow = true;
    t = 0;
}

void BaseGrowContentInfoListener::Update() {
    if (!startGrow) return;
    t += engine::Time::unscaledDeltaTime();
    engine::Text* label = text.get();
    if (t > DURATION) {
        startGrow = false;
        CurrentCount(targetCount);
        if (label) label->SetText(std::to_string(targetCount));
        return;
    }
    const float p = std::clamp(t / DURATION, 0.0f, 1.0f);
    // CurrentCount stays at the old value until the count ends, so each frame measures from the
    // same start: from 100 to 200 at t = 0.25 shows 125. Using double keeps the subtraction from
    // overflowing int.
    const double shown = CurrentCount() + (static_cast<double>(targetCount) - CurrentCount()) * p;
    if (label) label->SetText(std::to_string(static_cast<int64_t>(shown)));
}

}  // namespace game
