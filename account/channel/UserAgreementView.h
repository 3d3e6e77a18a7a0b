#pragma once
// The user's consent to the agreement and privacy policy, and the dialog
// that asks for it. Every login button and every SDK initialisation reads
// the stored flag; the event raised on acceptance starts the channel and
// social SDKs. The dialog asks on the first run and again whenever the
// server announces an agreement version other than the one last seen;
// refusing quits the app. Beside it, the two page buttons and the label
// with the app's version and the build's channel.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/core/TEngineBehaviour.h"
#include "framework/ui/ClickBinding.h"

namespace engine {
class World;
}

namespace game {

class BaseView;

class UserAgreementView : public TEngineBehaviour {
public:
    // local keys
    static constexpr std::string_view UserAgreement = "UserAgreement";                      // 1 or 0
    static constexpr std::string_view strUserAgreementVersion = "strUserAgreementVersion";  // int, 0 when missing
    // the pages, on the makers' web host
    static constexpr std::string_view agreementURL = "/Armorfront2/user_agreement.html";
    static constexpr std::string_view privacyURL = "/Armorfront2/privacy.html";

    // The dialog that woke last in the world; none without one.
    static UserAgreementView* instance(engine::World& world);
    // True when "UserAgreement" is stored as true.
    static bool UserAlreadyAgreePrivacy();
    // The agreement version the user was last shown; 0 before the server
    // first reported one.
    static int32_t UserAgreementVersion();
    // Raised at most once per run (world), when the user accepts.
    static engine::Event<>& onUserAgreeAgreement(engine::World& world);
    // Stores an answer given outside the dialog: through the world's dialog
    // when there is one, else the first acceptance of the run raises the event.
    static void SetUserAgree(engine::World& world, bool agree);
    // The page's full address on the world's web host (a setting; empty for none).
    static std::string PageAddress(engine::World& world, std::string_view page);
    static std::string& webHost(engine::World& world);

    // consent
    bool UserAgree() const { return UserAlreadyAgreePrivacy(); }
    // Stores the flag; the first acceptance through this dialog raises the event.
    void UserAgree(bool value);
    // The notice module's report of the server's agreement version.
    void NetNoticeModule_onGetAgreementVersion(int32_t versionCode);

    // bound to the dialog's buttons
    void OnAgreeButtonClick();
    void OnDontAgreeAndQuitButtonClick();
    void OnShowAgreementURLClick();
    void OnShowPrivacyURLClick();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // template data
    engine::Handle<BaseView> view;  // the consent dialog
    engine::Handle<engine::Button> agreeButton;
    engine::Handle<engine::Button> dontAgreeButton;
    engine::Handle<engine::Button> agreementButton;
    engine::Handle<engine::Button> privacyButton;

    bool eventSend = false;

private:
    engine::Subscription versionSub_;
    ClickBinding agreeClick_, dontAgreeClick_, agreementClick_, privacyClick_;
};

// Opens the agreement page on a click of its button.
class UserAgreementButton : public TEngineBehaviour, public engine::IPointerClickHandler {
public:
    void OnPointerClick(engine::PointerEventData&) override { OnClick(); }
    void OnClick();
};

// Opens the privacy page on a click of its button.
class ShowPrivacyButton : public TEngineBehaviour, public engine::IPointerClickHandler {
public:
    void OnPointerClick(engine::PointerEventData&) override { OnClick(); }
    void OnClick();
};

// "Ver " + the app's version + two spaces + the channel's name and number.
class VersionAndChannelLabel : public TEngineBehaviour {
public:
    static std::string LabelText(engine::World& world);

    void Start() override;

    engine::Handle<engine::Text> versionText;
};

}  // namespace game
