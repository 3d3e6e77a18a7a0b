/*
 * Drives the tween components, the group controller and the recycled scroll list through simulated
 * frames and checks poses, finish events and object lifetimes. TweenTest supplies a world and a
 * probe tween whose linear curve makes each recorded value equal to the progress, so timing can be
 * checked exactly. Frames advances that world in steps of 0.125 s, and Finishes collects the
 * direction carried by each finish event. Tests of single components call SetTrans directly and
 * need no frames. The list tests build a small scroll view and move its content by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "framework/ui/TAlpha.h"
#include "framework/ui/TCircularScroll.h"
#include "framework/ui/TColor.h"
#include "framework/ui/TController.h"
#include "framework/ui/TFillAmount.h"
#include "framework/ui/TMatScaleAlpha.h"
#include "framework/ui/TPosition.h"
#include "framework/ui/TRotation.h"
#include "framework/ui/TScale.h"
#include "framework/ui/TUIPosX.h"
#include "framework/ui/TUIPosY.h"
#include "framework/ui/TUIRealObjectsScale.h"

namespace game {
namespace {

// Frames of 0.125 s keep every time sum exact.
constexpr double kTweenFrame = 0.125;

// Records the eased values it is given.
class ProbeTween : public TBase {
public:
    void SetTrans(float p) override { values.push_back(p); }
    // Before the first value it returns -1, which lies outside the 0 to 1 range and cannot be
    // taken for a pose.
    float last() const { return values.empty() ? -1.0f : values.back(); }
    // Opens the inherited running time to the tests; the delay tests use it to see whether the
    // pass itself has begun.
    float Current() const { return currentTime; }
    std::vector<float> values;
};

// The listener captures this, so an instance must stay where it is once Watch has been called;
// copying or moving it would leave the listener writing to the old object.
struct Finishes {
    std::vector<bool> directions;
    engine::Subscription sub;
    void Watch(engine::Event<bool>& e) {
        sub = e.Subscribe([this](bool forward) { directions.push_back(forward); });
    }
};

class TweenTest : public ::testing::Test {
protected:
    ProbeTween* Probe(engine::Entity* e, float duration, TBase::TStyle style = TBase::TStyle::Once) {
        auto* t = e->AddComponent<ProbeTween>();
        t->duration = duration;
        t->playStyle = style;
        // Replaces the default easing, which would bend the recorded values away from the plain
        // progress.
        t->animationCurve = TCurve::Linear(0, 0, 1, 1);
        return t;
    }
    void Frames(int n) { world.AdvanceFrames(n, kTweenFrame); }

    // Declared before root because members are initialised in this order, and Entity::Create takes
    // no world argument; the world has to exist by then.
    engine::World world;
    engine::Entity* root = engine::Entity::Create("root");
};

// ---- curve

TEST(TCurve, DefaultEasesInAndOutBetweenFlatEnds) {
    const TCurve c;
    // The default curve is the cubic 3t^2 - 2t^3, flat at both ends: t = 0.25 gives 0.1875 -
    // 0.03125 = 0.15625. Times outside 0 to 1 hold the nearer end value.
    for (float t : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) EXPECT_NEAR(c.Evaluate(t), 3 * t * t - 2 * t * t * t, 1e-6f) << t;
    EXPECT_EQ(c.Evaluate(-1.0f), 0.0f);
    EXPECT_EQ(c.Evaluate(2.0f), 1.0f);
}

// ---- one tween

TEST_F(TweenTest, OnceAppliesTheEndPoseInTheFrameItFinishes) {
    ProbeTween* t = Probe(root, 0.5f);
    Finishes f;
    f.Watch(t->onTweenFinished);
    std::vector<float> atFinish;
    // Records the pose at the moment of the event. The value 1 proves that the end pose is applied
    // before listeners are told.
    auto sub = t->onTweenFinished.Subscribe([&](bool) { atFinish.push_back(t->last()); });
    t->Play(true);
    // The pass needs only 0.5 s; the extra frames would expose a second finish.
    Frames(20);
    EXPECT_EQ(f.directions, std::vector<bool>{true});
    EXPECT_EQ(atFinish, std::vector<float>{1.0f});
    EXPECT_FALSE(t->IsPlaying());
    EXPECT_FALSE(t->enabled()) << "a finished tween gets no frames";
}

TEST_F(TweenTest, PingPongConceTurnsAtTheFarEndAndFinishesBackwardAtTheStart) {
    ProbeTween* t = Probe(root, 0.5f, TBase::TStyle::PingPongConce);
    Finishes f;
    f.Watch(t->onTweenFinished);
    t->Play(true);
    // Five frames are 0.625 s, enough to reach the far end of a 0.5 s pass but not to come back.
    Frames(5);
    EXPECT_TRUE(f.directions.empty()) << "no finish at the far end";
    EXPECT_EQ(t->last(), 1.0f);
    Frames(20);
    // The event carries the direction of the last leg, so a full round trip reports false.
    EXPECT_EQ(f.directions, std::vector<bool>{false});
    EXPECT_EQ(t->percent, 0.0f);
}

TEST_F(TweenTest, LoopNeverFinishesAndWrapsToTheEndWhenPlayedBackwardPastZero) {
    ProbeTween* t = Probe(root, 0.5f, TBase::TStyle::Loop);
    Finishes f;
    f.Watch(t->onTweenFinished);
    t->SetPercent(0.5f);
    t->Play(false);
    Frames(3);  // 0.5 -> 0.25 -> 0 -> past 0
    Frames(1);
    EXPECT_EQ(t->last(), 1.0f) << "wrapped to the end";
    // Forty frames are 5 s, ten lengths of the loop, so a finish event on any wrap would show.
    Frames(40);
    EXPECT_TRUE(f.directions.empty());
    EXPECT_TRUE(t->IsPlaying());
}

TEST_F(TweenTest, ADelayIsWaitedOnlyByAPassThatStartsFromAnEnd) {
    ProbeTween* t = Probe(root, 1.0f);
    t->delay = 0.5f;
    t->Play(true);
    // Four frames are exactly the 0.5 s delay, so the pass has not begun to move.
    Frames(4);  // the delay
    EXPECT_EQ(t->Current(), 0.0f);
    Frames(5);
    const float paused = t->percent;
    // The pause must fall strictly between the ends, or the resume below would count as a fresh
    // start and wait for the delay again.
    ASSERT_GT(paused, 0.0f);
    ASSERT_LT(paused, 1.0f);
    t->Pause();
    Frames(4);
    EXPECT_EQ(t->percent, paused);
    t->Play(true);
    // Two frames are 0.25 s, less than the delay, so any progress shows that it was not waited for
    // again.
    Frames(2);
    EXPECT_GT(t->percent, paused) << "resumed from the middle at once";
}

TEST_F(TweenTest, ATweenPlayingOnStartSkipsItsDelay) {
    ProbeTween* t = Probe(root, 1.0f);
    // Far longer than the three frames that follow, so any running time proves the delay was
    // skipped.
    t->delay = 10.0f;
    t->playOnAwake = true;
    Frames(3);
    EXPECT_GT(t->Current(), 0.0f);
}

TEST_F(TweenTest, GameTimeTweensStopWithTheGameAndRealTimeOnesDoNot) {
    ProbeTween* real = Probe(root, 0.5f);
    ProbeTween* scaled = Probe(engine::Entity::Create("b"), 0.5f);
    scaled->SetUseNormalScaleTime(true);
    // Scaled frame time becomes 0 while real time goes on. Ten frames are 1.25 s, more than enough
    // for the 0.5 s real-time tween to end.
    engine::Time::SetTimeScale(0);
    real->Play(true);
    scaled->Play(true);
    Frames(10);
    EXPECT_FALSE(real->IsPlaying());
    EXPECT_TRUE(scaled->IsPlaying());
    EXPECT_EQ(scaled->Current(), 0.0f);
}

// Playing towards the end a tween already stands at runs only the end rule.
TEST_F(TweenTest, PlayingTowardsTheEndItStandsAtFinishesAtOnceWithoutMoving) {
    struct Case {
        bool forward;
        float percent;
        bool entityActive;
        bool finishesAtOnce;
    };
    // The rows are: at the far end playing forward, at the start playing backward on an inactive
    // entity, and at the start playing forward, which has a pass to run and so must not finish
    // inside Play.
    for (const Case c :
         {Case{true, 1.0f, true, true}, Case{false, 0.0f, false, true}, Case{false, 0.0f, true, false}}) {
        engine::Entity* e = engine::Entity::Create("t");
        ProbeTween* t = Probe(e, 0.5f);
        // Written straight to the field, so no pose is recorded before Play.
        t->percent = c.percent;
        e->SetActive(c.entityActive);
        Finishes f;
        f.Watch(t->onTweenFinished);
        t->Play(c.forward);
        EXPECT_EQ(f.directions.size(), c.finishesAtOnce ? 1u : 0u) << c.forward << c.entityActive;
        EXPECT_EQ(e->activeSelf(), c.entityActive) << "a finish at once leaves the entity as it was";
        if (c.finishesAtOnce) {
            EXPECT_TRUE(t->values.empty()) << "it did not move";
        }
    }
}

// Dividing the elapsed time by a zero duration could give 0 / 0, which is not a number; the loop
// over the values guards against such a pose reaching SetTrans.
TEST_F(TweenTest, AZeroLengthTweenStandsAtTheEndItHeadsFor) {
    ProbeTween* t = Probe(root, 0.0f);
    t->Play(true);
    Frames(3);
    EXPECT_FALSE(t->IsPlaying());
    EXPECT_EQ(t->percent, 1.0f);
    for (float v : t->values) EXPECT_FALSE(std::isnan(v));
    t->Play(false);
    Frames(3);
    EXPECT_EQ(t->percent, 0.0f);
}

TEST_F(TweenTest, AOneTimeTweenRemovesItselfOrItsEntityAfterFinishing) {
    engine::Entity* keep = engine::Entity::Create("keep");
    engine::Entity* gone = engine::Entity::Create("gone");
    // Handles test false once their object is destroyed, so they can be checked after the frames
    // where a raw pointer would dangle.
    engine::Handle<TScale> own = TBase::AddOneTimeTween<TScale>(keep->transform());
    // The second argument makes the finish destroy the whole entity, not just the tween component.
    engine::Handle<TScale> whole = TBase::AddOneTimeTween<TScale>(gone->transform(), true);
    EXPECT_EQ(own->duration, 0.3f);
    engine::Handle<engine::Entity> goneHandle(gone);
    own->Play(true);
    whole->Play(true);
    Frames(10);
    EXPECT_FALSE(own);
    EXPECT_TRUE(engine::Handle<engine::Entity>(keep));
    EXPECT_FALSE(goneHandle);
}

// ---- controller

TEST_F(TweenTest, AnEmptyGroupFinishesInsidePlayAndPlayedBackwardHidesItsTarget) {
    engine::Entity* target = engine::Entity::Create("target");
    // With no tween of its own group to wait for, the controller has nothing to run, so its finish
    // arrives before Play returns and no frames are needed.
    Probe(target, 0.5f)->group = 7;  // another group's tween is not collected
    auto* c = root->AddComponent<TController>();
    c->tTarget = target;
    Finishes f;
    f.Watch(c->onTweenFinished);
    c->Play(false);
    EXPECT_EQ(f.directions, std::vector<bool>{false});
    // A backward finish hides the target; the forward play that follows has to show it again.
    EXPECT_FALSE(target->activeSelf());
    c->Play(true);
    EXPECT_EQ(f.directions, (std::vector<bool>{false, true}));
    EXPECT_TRUE(target->activeSelf()) << "a forward finish keeps it shown";
}

TEST_F(TweenTest, OfEqualLengthsTheTweenFoundLaterEndsTheGroup) {
    ProbeTween* first = Probe(root, 0.5f);
    engine::Entity* child = engine::Entity::Create("child", &root->transform());
    ProbeTween* later = Probe(child, 0.25f);
    // Its length counts the delay: 0.25 + 0.25 = 0.5, a tie with the first tween. On a tie the one
    // found later is chosen, and the child is searched after its parent.
    later->delay = 0.25f;
    Probe(child, 0.25f);  // shorter
    auto* c = root->AddComponent<TController>();
    EXPECT_EQ(c->Duration(), 0.5f);
    // The tween held here is the one whose finish stands for the whole group, which is why three
    // tweens give a single group event below.
    EXPECT_EQ(c->lastT.get(), later);
    EXPECT_EQ(c->tBases.size(), 3u);
    Finishes f;
    f.Watch(c->onTweenFinished);
    c->Play(true);
    Frames(20);
    EXPECT_EQ(f.directions, std::vector<bool>{true});
    EXPECT_FALSE(first->IsPlaying());
}

TEST_F(TweenTest, AnInactiveTargetIsShownAndFinishedAtOnceAndAnimatesFromTheNextPlay) {
    engine::Entity* target = engine::Entity::Create("target");
    Probe(target, 0.5f);
    target->SetActive(false);
    auto* c = root->AddComponent<TController>();
    c->tTarget = target;
    Finishes f;
    f.Watch(c->onTweenFinished);
    // The play on a hidden target only shows it and reports a finish. The next play finds it
    // active, collects its tween and takes real frames.
    c->Play(true);
    EXPECT_TRUE(target->activeSelf());
    EXPECT_EQ(f.directions, std::vector<bool>{true});
    c->Play(false);
    EXPECT_EQ(f.directions.size(), 1u) << "now it animates";
    EXPECT_EQ(c->tBases.size(), 1u);
    Frames(20);
    EXPECT_EQ(f.directions, (std::vector<bool>{true, false}));
    EXPECT_FALSE(target->activeSelf());
}

TEST_F(TweenTest, PlayImmediatelyJumpsToTheFarEnd) {
    ProbeTween* t = Probe(root, 0.5f);
    auto* c = root->AddComponent<TController>();
    Finishes f;
    f.Watch(c->onTweenFinished);
    // No frames run in this test, so both the end pose and the event must come from inside this
    // call.
    c->PlayImmediately(true);
    EXPECT_EQ(f.directions, std::vector<bool>{true}) << "a Once tween at 1 finishes at once";
    EXPECT_EQ(t->last(), 1.0f);
}

TEST_F(TweenTest, ATweenDestroyedByAFinishListenerIsSkippedByTheRestOfThePlay) {
    ProbeTween* a = Probe(root, 0.0f);
    // Standing at its end, this tween finishes while the controller is still walking its list, so
    // the listener below destroys the child in the middle of that walk. The controller has to
    // notice that b is gone before using it.
    a->percent = 1.0f;  // finishes inside Play
    engine::Entity* child = engine::Entity::Create("child", &root->transform());
    // Held as a handle because the object dies during Play.
    engine::Handle<ProbeTween> b = Probe(child, 0.0f);
    auto* c = root->AddComponent<TController>();
    auto sub = a->onTweenFinished.Subscribe([&](bool) { engine::Object::DestroyImmediate(child); });
    c->Play(true);
    EXPECT_FALSE(b);
}

// ---- the family

TEST_F(TweenTest, OnlyScaleRotationAndTheAxisSlidesOvershootAnOvershootingCurve) {
    engine::Entity* e = engine::Entity::Create("ui");
    e->AddComponent<engine::RectTransform>();
    auto* image = e->AddComponent<engine::Image>();
    auto* scale = e->AddComponent<TScale>();
    scale->from = {0, 0, 0};
    scale->to = {1, 1, 1};
    // Passing 1.5 stands in for a curve that rises above 1. Interpolation is not clamped here, so
    // the scale goes half again past its target.
    scale->SetTrans(1.5f);
    EXPECT_FLOAT_EQ(e->transform().localScale().x, 1.5f);

    auto* x = e->AddComponent<TUIPosX>();
    x->xFrom = 0;
    x->xTo = 100;
    x->SetTrans(1.5f);
    auto* y = e->AddComponent<TUIPosY>();
    y->yFrom = 0;
    y->yTo = -10;
    y->SetTrans(1.5f);
    // Read after both slides have run: each writes its own axis and keeps the other, giving 100 *
    // 1.5 = 150 and -10 * 1.5 = -15.
    const engine::Vector2 anchored = e->GetComponent<engine::RectTransform>()->anchoredPosition();
    EXPECT_FLOAT_EQ(anchored.x, 150.0f) << "y moved alone";
    EXPECT_FLOAT_EQ(anchored.y, -15.0f);

    auto* rot = e->AddComponent<TRotation>();
    rot->from = {0, 0, 0};
    rot->to = {0, 60, 0};
    rot->SetTrans(1.5f);
    // 60 * 1.5 = 90. The tolerance allows for rounding in the angle conversion.
    EXPECT_NEAR(e->transform().localEulerAngles().y, 90.0f, 1e-3f);

    auto* pos = e->AddComponent<TPosition>();
    pos->from = {0, 0, 0};
    pos->to = {10, 0, 0};
    pos->SetTrans(1.5f);
    EXPECT_FLOAT_EQ(e->transform().localPosition().x, 10.0f) << "clamped";

    auto* fill = e->AddComponent<TFillAmount>();
    fill->from = 0.0f;
    fill->to = 0.5f;
    fill->SetTrans(1.5f);
    // Without the clamp this would be 0.75, still a valid fill, so the check cannot pass merely
    // because the image limits its own range.
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.5f);

    auto* color = e->AddComponent<TColor>();
    color->from = engine::Color(0, 0, 0, 1);
    color->to = engine::Color(0.5f, 0, 0, 1);
    color->SetTrans(1.5f);
    EXPECT_FLOAT_EQ(image->color().r, 0.5f);
}

// The target is moved by whole turns until it lies within 180 degrees of the start: from 350 to 10
// is -340, so 10 becomes 370 and the turn is 20. A difference of exactly 180 is kept, and an
// infinite target is left as it is.
TEST(TRotation, FixFromToTurnsTheShortWay) {
    struct Case {
        float from, to, fixed;
    };
    const float inf = std::numeric_limits<float>::infinity();
    for (const Case c : {Case{350, 10, 370}, Case{10, 350, -10}, Case{0, 720, 0}, Case{0, 180, 180},
                         Case{-170, 170, -190}, Case{0, inf, inf}}) {
        // The world must be created before the entity, since Entity::Create relies on one.
        engine::World world;
        auto* r = engine::Entity::Create("r")->AddComponent<TRotation>();
        r->from = {c.from, 0, 0};
        r->to = {c.to, 0, 0};
        r->FixFromTo();
        EXPECT_EQ(r->to.x, c.fixed) << c.from << " -> " << c.to;
    }
    engine::World world;
    auto* huge = engine::Entity::Create("r")->AddComponent<TRotation>();
    // At 1e30 a float cannot register a change of 360, so subtracting one turn at a time would
    // never end. The whole turns have to be taken off in one step.
    huge->to = {1e30f, -1e30f, 3e9f};
    huge->FixFromTo();  // ends, and lands within a half turn
    for (float a : {huge->to.x, huge->to.y, huge->to.z}) EXPECT_LE(std::fabs(a), 180.0f);
}

TEST(TRotation, OptimizeFoldsAnglesIntoAHalfTurnEachWay) {
    // The range leaves out -180 and keeps 180: 190 - 360 = -170, and -190 + 360 = 170. The helper
    // changes its argument and also returns it, so both are checked.
    for (auto [in, out] :
         std::vector<std::pair<float, float>>{{370, 10}, {190, -170}, {-190, 170}, {-720, 0}, {180, 180}}) {
        float v = in;
        EXPECT_EQ(TRotation::OptimizeValue(v), out) << in;
        EXPECT_EQ(v, out);
    }
}

TEST_F(TweenTest, AFadeInEndsAtEachGraphicsOwnAlphaUnlessTold) {
    root->AddComponent<engine::RectTransform>();
    auto* half = root->AddComponent<engine::Image>();
    half->SetAlpha(0.5f);
    engine::Entity* child = engine::Entity::Create("label", &root->transform());
    auto* text = child->AddComponent<engine::Text>();
    engine::Entity* doomed = engine::Entity::Create("doomed", &root->transform());
    doomed->AddComponent<engine::Image>();
    // Added after the graphics, so that they are all there to be collected when the first pose is
    // applied.
    auto* fade = root->AddComponent<TAlpha>();

    // The graphics' own alphas have to be remembered before this writes 0, or the half-transparent
    // image could not return to 0.5.
    fade->SetTrans(0.0f);
    EXPECT_EQ(half->alpha(), 0.0f);
    EXPECT_EQ(text->alpha(), 0.0f);
    engine::Object::DestroyImmediate(doomed);  // dropped without error
    fade->SetTrans(1.0f);
    EXPECT_EQ(half->alpha(), 0.5f) << "back to its own alpha, not 1";
    EXPECT_EQ(text->alpha(), 1.0f);

    // From here every graphic ends at the same given value, whatever alpha it had of its own.
    fade->dontUseTargetAlpha = true;
    fade->to = 0.8f;
    fade->SetTrans(1.0f);
    EXPECT_FLOAT_EQ(half->alpha(), 0.8f);
    EXPECT_FLOAT_EQ(text->alpha(), 0.8f);
}

// The collected models start at the element's position with zero scale and grow to their own place
// and size. A renderer nested under a collected model is not collected itself, because it would
// then be moved and scaled twice.
TEST_F(TweenTest, ModelsGrowOutOfTheElementAndNestedPartsFollowTheirOuterPart) {
    root->transform().SetPosition({10, 0, 0});
    engine::Entity* model = engine::Entity::Create("model", &root->transform());
    model->AddComponent<engine::MeshRenderer>();
    model->transform().SetLocalPosition({0, 5, 0});
    model->transform().SetLocalScale({2, 2, 2});
    engine::Entity* part = engine::Entity::Create("part", &model->transform());
    part->AddComponent<engine::MeshRenderer>();
    part->transform().SetLocalPosition({1, 0, 0});
    auto* grow = root->AddComponent<TUIRealObjectsScale>();
    grow->Play(true);  // collects, then applies the start pose
    EXPECT_EQ(grow->transList.size(), 1u);
    EXPECT_EQ(model->transform().position(), engine::Vector3(10, 0, 0));
    EXPECT_EQ(model->transform().localScale(), engine::Vector3::zero);
    // The nested part keeps its local offset throughout; only its parent changes.
    EXPECT_EQ(part->transform().localPosition(), engine::Vector3(1, 0, 0));
    grow->SetTrans(1.0f);
    // Full progress gives back the model's original place: the element at (10, 0, 0) plus the
    // offset (0, 5, 0).
    EXPECT_EQ(model->transform().position(), engine::Vector3(10, 5, 0));
    EXPECT_EQ(model->transform().localScale(), engine::Vector3(2, 2, 2));
}

// A graphic without a material of its own is switched to the Tank/UI one, while a custom material
// stays in place. The switch is what is limited to plain graphics; the scale and alpha values are
// written to both materials.
TEST_F(TweenTest, MaterialScaleAndAlphaGoToTheSharedInterfaceMaterialOnly) {
    auto* plain = root->AddComponent<engine::Image>();
    engine::Entity* custom = engine::Entity::Create("custom", &root->transform());
    auto* own = world.CreateObject<engine::Material>(engine::Shader::Find("Custom/Glow"));
    auto* special = custom->AddComponent<engine::Image>();
    special->SetMaterial(own);
    auto* t = root->AddComponent<TMatScaleAlpha>();
    t->controlPivot = false;
    t->Play(true);
    ASSERT_EQ(plain->material()->shader()->name(), "Tank/UI");
    EXPECT_EQ(special->material(), own);
    t->SetTrans(0.5f);
    EXPECT_FLOAT_EQ(plain->material()->GetFloat("_Scale"), 0.5f);
    EXPECT_FLOAT_EQ(plain->material()->GetFloat("_AlphaMulti"), 0.5f);
    EXPECT_FLOAT_EQ(own->GetFloat("_Scale"), 0.5f) << "every active graphic's material is driven";
    // The tween still lists this material, so the next pose has to drop the dead entry before
    // writing to it.
    engine::Object::DestroyImmediate(own);
    t->SetTrans(1.0f);  // the destroyed material is dropped
    EXPECT_EQ(t->mats.size(), 1u);
}

// ---- recycled list

class ProbeCell : public TCircularCell {
public:
    void OnChangeIndex(int i) override { shown = i; }
    int shown = -1;
};
// Runs during static initialisation, so the cell type is registered under its test name before any
// test starts.
const auto kProbeCell = engine::ComponentRegistry::Register<ProbeCell>("TweenTestProbeCell");

// A 250-pixel viewport over cells 100 pixels high: four cells (two whole,
// one part and one spare) serve any number of items.
class CircularScrollTest : public ::testing::Test {
protected:
    // Builds the view from the outside in: the scroll rect gets its content before the list
    // component is added, and a single cell is supplied as the pattern for the rest.
    CircularScrollTest() {
        engine::Entity* view = engine::Entity::Create("scroll");
        view->AddComponent<engine::RectTransform>()->SetSizeDelta({300, 250});
        auto* scrollRect = view->AddComponent<engine::ScrollRect>();
        engine::Entity* content = engine::Entity::Create("content", &view->transform());
        contentRect = content->AddComponent<engine::RectTransform>();
        scrollRect->SetContent(contentRect);
        engine::Entity* cell = engine::Entity::Create("Cell_0", &content->transform());
        cell->AddComponent<engine::RectTransform>()->SetSizeDelta({300, 100});
        scroll = view->AddComponent<TCircularScroll>();
        scroll->list = {cell->AddComponent<ProbeCell>()};
        // One frame lets the components start before a test sets the item count.
        world.AdvanceFrames(1);
    }
    std::vector<int> Shown() const {
        std::vector<int> out;
        for (const auto& c : scroll->list)
            if (c && c->entity().activeSelf()) out.push_back(static_cast<ProbeCell*>(c.get())->shown);
        // Recycled cells no longer stand in item order within the list, so the numbers are sorted
        // before comparison.
        std::sort(out.begin(), out.end());
        return out;
    }
    // The handler is called directly, so no frame is needed, and it works from the content's
    // position, not from the argument, which is zero at each call.
    void ScrollTo(float y) {
        contentRect->SetAnchoredPosition({0, y});
        scroll->OnScrollValueChanged({0, 0});
    }

    engine::World world;
    TCircularScroll* scroll = nullptr;
    engine::RectTransform* contentRect = nullptr;
};

TEST_F(CircularScrollTest, CellsLeavingOneEndComeBackAtTheOtherWithTheirItem) {
    scroll->InitItemsCount(10);
    EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_FLOAT_EQ(contentRect->rect().height, 1000.0f);
    // The viewport now covers 150 to 400, showing items 1 to 3 with item 4 as the spare, so the
    // cell of item 0 is reused for item 4.
    ScrollTo(150);  // item 0 has left the top
    EXPECT_EQ(Shown(), (std::vector<int>{1, 2, 3, 4}));
    // Jumps five items at once: 650 / 100 puts item 6 at the top, so all the cells must be
    // reassigned in one call, not one per scroll.
    ScrollTo(650);
    EXPECT_EQ(Shown(), (std::vector<int>{6, 7, 8, 9}));
    ScrollTo(0);
    EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2, 3}));
    // Content grows downward, so item n sits at -100 * n; after the trip back, position and index
    // must still agree in each cell.
    for (const auto& c : scroll->list) EXPECT_FLOAT_EQ(c->Y(), -100.0f * static_cast<float>(c->index));
}

TEST_F(CircularScrollTest, ItemsThatAllFitNeverMoveAndNoItemsLeaveOneHiddenCell) {
    // Two items take 200 of the 250 pixels, so scrolling has nothing to recycle.
    scroll->InitItemsCount(2);
    EXPECT_EQ(Shown(), (std::vector<int>{0, 1}));
    ScrollTo(150);
    EXPECT_EQ(Shown(), (std::vector<int>{0, 1}));
    scroll->InitItemsCount(0);
    // With no items the last cell is hidden, not destroyed, and remains in the list.
    ASSERT_EQ(scroll->list.size(), 1u);
    EXPECT_FALSE(scroll->list[0]->entity().activeSelf());
}

}  // namespace
}  // namespace game
