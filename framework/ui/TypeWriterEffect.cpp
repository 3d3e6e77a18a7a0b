#include "framework/ui/TypeWriterEffect.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {

// Bytes of the UTF-8 sequence that starts with this byte (1 for a stray byte).
size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}
}  // namespace

void TypeWriterEffect::Awake() {
    tc = entity().GetComponent<TController>();
    if (tc) finished_ = tc->onTweenFinished.Subscribe([this](bool forward) { Tc_onTweenFinished(forward); });
    text = entity().GetComponentInChildren<engine::Text>(false);
    if (text) {
        textToType = text->text();
        text->SetText("");
    }
}

void TypeWriterEffect::Tc_onTweenFinished(bool forward) {
    if (forward) {
        StartCoroutine(TypeText());
        return;
    }
    finished_.Reset();
}

engine::Routine TypeWriterEffect::TypeText() {
    if (!text) co_return;
    text->SetText("");
    // Whole characters are appended (a half surrogate pair is no text), with
    // one delay per UTF-16 code unit: two for characters beyond the basic plane.
    for (size_t at = 0; at < textToType.size();) {
        const size_t n = std::min(SequenceLength(static_cast<unsigned char>(textToType[at])), textToType.size() - at);
        if (!text) co_return;
        text->SetText(text->text() + textToType.substr(at, n));
        at += n;
        co_await engine::WaitForSeconds{typeDelay};
        if (n == 4) co_await engine::WaitForSeconds{typeDelay};
    }
}

void RegisterTypeWriterEffectTypes() {
    engine::ComponentRegistry::Register<TypeWriterEffect>("TypeWriterEffect")
        .Field("typeDelay", &TypeWriterEffect::typeDelay);
}

}  // namespace game
