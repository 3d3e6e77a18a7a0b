/*
 * Scrolls players' comments across the home view and lets the player write or switch them off.
 * Comments from NetBarragesModule are queued in barragesList; when the gap has run out, comments
 * are open and a row is free, Update sends the head out on a randomly chosen free row. The
 * BarrageText carrying it then moves by itself, gives its row back once there is room behind it,
 * and returns to the pool when it has left the screen. Rows, pool and the two open flags are
 * shared per world by the controller, the texts and the toggle.
 */
#include "lobby/social/BarragesController.h"

#include "lobby/home/HomeWidgets.h"

#include <algorithm>

#include "data/store/PlayerData.h"
#include "data/tables/TableReader.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/Config.h"
#include "framework/core/DLoger.h"
#include "framework/tools/TTool.h"
#include "framework/ui/AlertView.h"

namespace game {
namespace {

// In rows, true means free. openState is the player's own choice, while open says whether comments
// show at present; leaving the home view clears open alone, so the choice is still there on
// return.
struct BarrageState {
    engine::Handle<BarragesController> instance;
    std::vector<bool> rows = std::vector<bool>(BarragesController::lineCount, true);
    bool open = true;
    bool openState = true;
    std::vector<engine::Handle<BarrageText>> pool;
};

BarrageState& State(engine::World& world) { return engine::WorldLocal<BarrageState>::In(world); }

bool FullScreen(int32_t type) {
    return type == static_cast<int32_t>(BarrageType::FullScreen) ||
           type == static_cast<int32_t>(BarrageType::OfficialFullScrren);
}

}  // namespace

// ---------------------------------------------------------------- text

void BarrageText::Init(const BarrageInfo& info, int fontSize, int row, float startX) {
    engine::World& world = entity().world();
    auto& pool = BarragesController::barrageTextPool(world);
    // A text enters the pool at its first use; a reused one is already there and must not be
    // entered twice.
    if (std::none_of(pool.begin(), pool.end(), [&](const auto& h) { return h.get() == this; })) pool.push_back(this);
    used = true;
    entity().SetActive(BarragesController::open(world));
    myRow = row;
    occupied = true;
    auto& rows = BarragesController::barrageRows(world);
    if (row >= 0 && row < static_cast<int>(rows.size())) rows[static_cast<size_t>(row)] = false;
    if (engine::Text* t = currentText.get()) {
        // A comment is its author's own text: never read as markup.
        t->SetSupportRichText(false);
        t->SetText(info.content);
        t->SetFontSize(fontSize);
        // Measured after the content and font size are set, since the width depends on both.
        textWidth = t->preferredWidth();
        if (auto* rect = t->entity().GetComponent<engine::RectTransform>())
            rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, textWidth);
    }
    if (engine::Behaviour* outline = outLine.get())
        outline->SetEnabled(info.barrageType == static_cast<int32_t>(BarrageType::Self));
    // Half the canvas width, with 640 standing in when no canvas is found above this text.
    canvasHalf = 640;
    if (auto* canvas = GetComponentInParent<engine::Canvas>())
        if (auto* rect = canvas->entity().GetComponent<engine::RectTransform>()) canvasHalf = rect->rect().width / 2;
    // The x at which the whole text has passed the left edge. With a half width of 640 and a text
    // 200 wide it is -840, where the text's end reaches -640.
    minx = -canvasHalf - textWidth;
    entity().transform().SetLocalPosition({startX, lineHeight * static_cast<float>(row), 30});
    // Init runs again for each reuse, so the flag keeps the fade from being subscribed to more
    // than once. The entity is switched off at the end of a backward fade, not at its start.
    if (TAlpha* fade = talpha.get(); fade && !listening_) {
        listening_ = true;
        fade_ = fade->onTweenFinished.Subscribe([this](bool forward) {
            if (!forward) entity().SetActive(false);
        });
    }
}

void BarrageText::FreeRow() {
    // Makes a second release harmless: once the row has been given back, another text may hold it,
    // and marking it free again would let two comments overlap.
    if (!occupied) return;
    occupied = false;
    auto& rows = BarragesController::barrageRows(entity().world());
    if (myRow >= 0 && myRow < static_cast<int>(rows.size())) rows[static_cast<size_t>(myRow)] = true;
}

void BarrageText::Update() {
    const float speed = Config::instance(entity().world()).barrageSpeed;
    // A speed of 0 halts the text where it is. The checks below look towards the left edge, so it
    // takes a negative speed to bring a text to its end.
    if (speed == 0 || !used) return;
    engine::Transform& t = entity().transform();
    engine::Vector3 p = t.localPosition();
    p.x += speed * engine::Time::deltaTime();
    p.z = 1;
    t.SetLocalPosition(p);
    // The row is given back well before the text is gone, as soon as its end is more than 20
    // inside the right edge. With a half width of 640 and a text 200 wide that happens below x =
    // 420.
    if (occupied && p.x < canvasHalf - textWidth - 20) FreeRow();
    if (p.x < minx) {
        // Off the screen on the left: back to the pool.
        FreeRow();
        // From here on CreateABarrage may pick this text for another comment.
        used = false;
        t.SetLocalPosition({PARKED_X, p.y, p.z});
        entity().SetActive(false);
    }
}

void BarrageText::OnDestroy() {
    fade_.Reset();
    // A text destroyed halfway across would otherwise keep its row taken.
    FreeRow();
}

void BarrageText::OpenOrClose(bool open) {
    // Switched on before the fade so that it is visible while fading in. When closing with a fade,
    // the entity stays active until the callback set in Init hides it; without one it is hidden at
    // once.
    if (open) entity().SetActive(true);
    if (TAlpha* fade = talpha.get()) fade->Play(open);
    else if (!open) entity().SetActive(false);
}

// ---------------------------------------------------------------- controller

BarragesController* BarragesController::instance(engine::World& world) { return State(world).instance.get(); }
std::vector<bool>& BarragesController::barrageRows(engine::World& world) { return State(world).rows; }
bool& BarragesController::open(engine::World& world) { return State(world).open; }
bool BarragesController::OpenState(engine::World& world) { return State(world).openState; }
std::vector<engine::Handle<BarrageText>>& BarragesController::barrageTextPool(engine::World& world) {
    return State(world).pool;
}

void BarragesController::SetOpenState(engine::World& world, bool on) {
    // Stored first, because OpenBarrage reads it and would refuse to open on the old value.
    State(world).openState = on;
    if (on) OpenBarrage(world);
    else CloseBarrage(world);
}

void BarragesController::OpenBarrage(engine::World& world) {
    BarrageState& s = State(world);
    // Returning to the home view must not bring back comments the player has switched off.
    if (!s.openState) return;
    s.open = true;
    // Idle texts in the pool are passed over, so parked ones stay hidden.
    for (auto& h : s.pool)
        if (BarrageText* text = h.get(); text && text->used) text->OpenOrClose(true);
}

void BarragesController::CloseBarrage(engine::World& world) {
    BarrageState& s = State(world);
    s.open = false;
    for (auto& h : s.pool)
        if (BarrageText* text = h.get(); text && text->entity().activeSelf()) text->OpenOrClose(false);
}

void BarragesController::Awake() {
    BarrageState& s = State(entity().world());
    s.instance = this;
    // Starts with each row free, whatever an earlier controller in the same world left behind.
    s.rows.assign(lineCount, true);
    random_.seed(seed);
    // The comments scroll over the home view only: in Awake, so that the
    // home view's first presentation, made when its view stack starts, is
    // not missed. Closing by the view leaves the player's choice alone.
    homeView_ = HomeView::onPresentView(entity().world()).Subscribe([this](bool present) {
        engine::World& world = entity().world();
        if (present) OpenBarrage(world);
        else CloseBarrage(world);
    });
}

void BarragesController::Start() {
    engine::World& world = entity().world();
    random_.seed(seed);
    // Takes in the comments the module already holds; the subscriptions below bring those that
    // arrive later.
    OnGetBarrages(NetBarragesModule::barrages(world));
    list_ = NetBarragesModule::onGetBarrages(world).Subscribe(
        [this](const std::vector<BarrageInfo>& list) { OnGetBarrages(list); });
    one_ = NetBarragesModule::onGetABarrage(world).Subscribe([this](const BarrageInfo& info) { OnGetABarrage(info); });
}

void BarragesController::OnDestroy() {
    homeView_.Reset();
    list_.Reset();
    one_.Reset();
}

void BarragesController::OnGetBarrages(const std::vector<BarrageInfo>& list) {
    barragesList.insert(barragesList.end(), list.begin(), list.end());
    if (!barragesList.empty()) changed = true;
}

void BarragesController::OnGetABarrage(const BarrageInfo& info) {
    // Handled apart because inserting behind the head needs a head. With A and B waiting, a
    // full-screen F gives A, F, B, while an ordinary N gives N, A, B.
    if (barragesList.empty()) {
        barragesList.push_back(info);
        changed = true;
        return;
    }
    // A full-screen comment waits behind the head; any other comes first.
    if (FullScreen(info.barrageType)) barragesList.insert(barragesList.begin() + 1, info);
    else barragesList.push_front(info);
}

void BarragesController::Update() {
    engine::World& world = entity().world();
    // The gap runs down even while comments are closed, so the next one can start as soon as they
    // open.
    lastSetBarrageTime -= engine::Time::deltaTime();
    if (lastSetBarrageTime > 0 || !changed || !open(world)) return;
    auto& rows = barrageRows(world);
    // Collects the free rows first, so one draw is enough and each of them is equally likely. With
    // none free, the head waits for a later frame.
    std::vector<int> free;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i)
        if (rows[static_cast<size_t>(i)]) free.push_back(i);
    if (free.empty()) return;
    const int row = free[std::uniform_int_distribution<size_t>(0, free.size() - 1)(random_)];
    if (!barragesList.empty()) {
        const BarrageInfo head = barragesList.front();
        if (head.barrageType == static_cast<int32_t>(BarrageType::FullScreen)) {
            // The count is set once per run, not on each pass. An ordinary comment that slips in
            // front is shown in between, and the run then goes on with what is left of the count.
            if (!startAllBarrage) {
                startAllBarrage = true;
                allBarrages = totalAllBarrageCount;
            }
            CreateABarrage(head, row);
            --allBarrages;
            lastSetBarrageTime = FULL_SCREEN_GAP;
            // The head stays queued while its copies go out. A total of 3 means three passes,
            // FULL_SCREEN_GAP apart; the third brings the count to 0, removes the head and sets
            // NEXT_GAP instead.
            if (allBarrages <= 0) {
                barragesList.pop_front();
                startAllBarrage = false;
                lastSetBarrageTime = NEXT_GAP;
            }
        } else {
            CreateABarrage(head, row);
            barragesList.pop_front();
            lastSetBarrageTime = NEXT_GAP;
        }
    }
    // Lets Update return early until a new comment sets the flag again.
    if (barragesList.empty()) changed = false;
}

void BarragesController::CreateABarrage(const BarrageInfo& info, int row) {
    engine::World& world = entity().world();
    BarrageText* text = nullptr;
    // An idle text is reused before a new one is made, so the pool grows only while each text in
    // it is busy.
    for (auto& h : barrageTextPool(world))
        if (BarrageText* t = h.get(); t && !t->used) {
            text = t;
            break;
        }
    if (!text) {
        engine::Transform* parent = entity().transform().parent();
        text = TTool::InstantiateResourceAndSetRoot<BarrageText>(TEXT_TEMPLATE, parent);
    }
    if (!text) {
        DLoger::LError("The barrage text template could not be made");
        return;
    }
    // New texts hang under the controller's own parent, so its local x can serve directly as their
    // starting x.
    text->Init(info, 40, row, entity().transform().localPosition().x);
}

// ---------------------------------------------------------------- sending

void SendBarrageController::Start() {
    // A field set by the template wins; otherwise the one on the same entity is used.
    if (!inputField) inputField = GetComponent<engine::InputField>();
    normal_.Bind(normalButton.get(), [this] { SendNormalBarrage(); });
    fullScreen_.Bind(fullScreenButton.get(), [this] { SendFullScreenBarrage(); });
}

void SendBarrageController::SendNormalBarrage() {
    engine::World& world = entity().world();
    const PlayerData& data = PlayerData::In(world);
    // Reaching the limit is enough to refuse: with a limit of 10, a count of 9 still sends and a
    // count of 10 does not.
    if (data.GetInt("bullet_one_text_count") >= Tables::In(world).DefaultConfig().bullet_text_one_max_limit) {
        AlertView::ShowAlertView(kLimitAlert);
        return;
    }
    engine::InputField* field = inputField.get();
    if (!field) return;
    if (NetBarragesModule* module = NetBarragesModule::Singleton(world))
        module->SendABarrage(BarrageType::Normal, field->text());
    field->SetText("");
}

void SendBarrageController::SendFullScreenBarrage() {
    engine::World& world = entity().world();
    if (PlayerData::In(world).GetInt("bullet_fs_text_count") <= 0) {
        AlertView::ShowAlertViewByLocalizeKey("Alt_NoFullScreenCard");
        return;
    }
    // The field is read when the player confirms, not when the question is put, so the text sent
    // is the one standing there at that moment.
    AlertView::ShowQueryViewByLocalizeKey(
        "Alt_IfConsumeFullScreenCard",
        {this, [this](bool confirmed) {
             if (!confirmed) return;
             engine::InputField* field = inputField.get();
             if (!field) return;
             if (NetBarragesModule* module = NetBarragesModule::Singleton(entity().world()))
                 module->SendABarrage(BarrageType::FullScreen, field->text());
             field->SetText("");
         }});
}

// ---------------------------------------------------------------- toggle

void BarrageToggleButton::OnEnable() {
    engine::Toggle* t = toggle ? toggle.get() : GetComponent<engine::Toggle>();
    if (!t) return;
    toggle = t;
    // Shows the stored choice without raising a change event, since opening the panel is not a
    // choice by the player.
    t->SetIsOnWithoutNotify(BarragesController::OpenState(entity().world()));
    changed_ = t->onValueChanged.Subscribe([this](bool on) { OnChanged(on); });
}

// Subscribed on enable and dropped on disable, so showing the toggle repeatedly does not pile up
// handlers.
void BarrageToggleButton::OnDisable() { changed_.Reset(); }

void BarrageToggleButton::OnChanged(bool on) { BarragesController::SetOpenState(entity().world(), on); }

void RegisterBarragesControllerTypes() {
    using engine::ComponentRegistry;
    // lineHeight comes from the template and sets the spacing: Init places row n at n times this
    // height.
    ComponentRegistry::Register<BarrageText>("BarrageText")
        .Field("currentText", &BarrageText::currentText)
        .Field("outLine", &BarrageText::outLine)
        .Field("talpha", &BarrageText::talpha)
        .Field("lineHeight", &BarrageText::lineHeight);
    ComponentRegistry::Register<BarragesController>("BarragesController");
    ComponentRegistry::Register<SendBarrageController>("SendBarrageController")
        .Field("inputField", &SendBarrageController::inputField)
        .Field("normalButton", &SendBarrageController::normalButton)
        .Field("fullScreenButton", &SendBarrageController::fullScreenButton);
    ComponentRegistry::Register<BarrageToggleButton>("BarrageToggleButton")
        .Field("toggle", &BarrageToggleButton::toggle);
}

}  // namespace game
