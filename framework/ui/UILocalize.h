#pragma once
// Interface texts bound to localization keys, and the language list.
//
// UILocalize writes the text of its key into the text component on its own
// entity when it starts, at every "OnLocalize" refresh (sent below the
// interface roots when the language changes) and when it is enabled again,
// so a text that was inactive during a change catches up. An empty key takes
// the text's current contents as the key: a template's visible text serves
// as its key.
//
// LanguageController lists one LanguageCell per language of the table; a
// cell's click chooses its language and records the first-run choice under
// the local key "language".
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/render/AssetRef.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class UILocalize : public TEngineBehaviour {
public:
    const std::string& Key() const { return key; }
    // Stores the key and refreshes at once.
    void SetKey(std::string value);
    // Writes v into the bound text (through its input field when the text is
    // one's label); an empty v changes nothing.
    void SetValue(const std::string& v);

    // the refresh
    virtual void OnLocalize();
    void SetDirty(const engine::Object*) {}
    engine::Event<engine::Text*> onTextChange;

    void Start() override;
    void OnEnable() override;

    std::string key;

private:
    engine::Handle<engine::Text> cText;
    bool mStarted = false;
};

class LanguageCell : public TEngineBehaviour {
public:
    static inline const engine::Color selected{1.0f, 0.5f, 0.0f, 1.0f};
    static inline const engine::Color normal{0.15f, 0.15f, 0.15f, 0.39f};

    void InitWithLanguage(const std::string& l);
    // Chooses this language and records the choice on the device.
    void OnClick();
    void OnLanguageChanged(const std::string& l);

    void OnEnable() override;
    void OnDisable() override;

    engine::Handle<engine::Text> text;
    engine::Handle<engine::Image> bg;
    std::string myLanguage;

private:
    void ShowSelection();
    engine::Subscription languageSub_;
};

class LanguageController : public TEngineBehaviour {
public:
    // One cell per known language, the first cell being the pattern.
    void Start() override;

    std::vector<engine::Handle<LanguageCell>> cellsList;
};

// Puts its font on every text of the scene (bound to a button).
class FontSwitcher : public TEngineBehaviour {
public:
    void SwitchFont();

    engine::AssetRef<engine::Font> f;
};

// Kept for templates that carry it; it has nothing to do.
class LocalizeAdditionSetter : public TEngineBehaviour {};

}  // namespace game
