/*
 * Runs a world full of engine components through idle frames and demands that they make no heap
 * allocation. The replaced global allocation operators feed one counter, so the engine's own
 * allocations count as well as the test's. The test builds its scene, lets a tap pass through the
 * warm-up frames, and only then compares the counter before and after the measured stretch. A
 * deliberate allocation at the end shows that a zero difference means silence and not a dead
 * counter.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/app/Screen.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Animation.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "touch/GestureSource.h"

// Every allocation of this program is counted, so a test can ask whether a
// stretch of frames made any.
namespace {
std::atomic<long> gAllocations{0};
// The probe's allocation passes through here so an optimising compiler
// cannot remove it as an unused new and delete pair.
int* volatile gProbe = nullptr;
}  // namespace

// A request for zero bytes still asks malloc for one, because malloc(0) may return null and would
// be mistaken for running out of memory here.
void* operator new(std::size_t n) {
    ++gAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Forwards to the single form, so an array is counted once and malloc and free stay paired.
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

using namespace engine;

namespace {

TEST(IdleFrames, AScreenOfStandInsWhereNothingChangesAllocatesNothing) {
    World world;
    Screen::SetResolution(1280, 720);
    touch::GestureSource::Current();
    int heldEvents = 0;
    Subscription held =
        touch::GestureSource::Current().onTouchDown.Subscribe([&](const touch::Gesture&) { ++heldEvents; });

    Entity* cam = Entity::Create("Camera3D");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    cam->AddComponent<TrailRenderer>();
    cam->AddComponent<Animation>();
    auto* ps = cam->AddComponent<ParticleSystem>();
    // Stopped and cleared, so no live particles change during the measured frames.
    ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    cam->AddComponent<AudioSource>();

    Entity::Create("EventSystem")->AddComponent<EventSystem>();
    Entity* canvas = Entity::Create("UICanvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<GraphicRaycaster>();
    Entity* view = Entity::Create("ScrollView", &canvas->transform());
    view->AddComponent<RectTransform>();
    view->AddComponent<Image>();
    auto* scroll = view->AddComponent<ScrollRect>();
    Entity* content = Entity::Create("Content", &view->transform());
    scroll->SetContent(content->AddComponent<RectTransform>());
    Entity* label = Entity::Create("Label", &content->transform());
    label->AddComponent<RectTransform>();
    label->AddComponent<Text>()->SetText("Ready");
    label->AddComponent<Button>();

    // a tap settles the pointers, then the screen sits still
    Input::Script().Tap(0, {640, 360});
    world.AdvanceFrames(10);

    // Setup and the ten warm-up frames were free to allocate, so only the difference from here on
    // matters.
    const long before = gAllocations.load();
    world.AdvanceFrames(120);
    EXPECT_EQ(gAllocations.load() - before, 0);
    gProbe = new int(1);
    delete gProbe;
    EXPECT_GT(gAllocations.load() - before, 0) << "the counter counts";
    EXPECT_EQ(heldEvents, 0);
    Screen::SetResolution(1920, 1080);
}

}  // namespace
