/*
 * Checks the numbers that come out of UI layout: rects, scale factors, screen point conversions,
 * text sizes and mesh vertices. Most scenes start from MakeCanvas, which builds a root canvas, and
 * Child, which hangs an anchored rect under it. On the 2400 x 1080 screen that canvas has its
 * pivot in the middle, so its coordinates run from -1200 to 1200 and from -540 to 540. Layout is
 * read straight after the setters; the mesh hook test is the one that ticks the world, because it
 * follows the dirty flag across a frame.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/app/Screen.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/scene/EntityTemplate.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

class UILayout : public ::testing::Test {
protected:
    // As high as the reference layout but wider: matching on height gives 1080 / 1080 = 1, where
    // matching on width would give 2400 / 1920 = 1.25.
    void SetUp() override { Screen::SetResolution(2400, 1080); }
    // Also undoes the square resolution that the world-space test sets for itself.
    void TearDown() override { Screen::SetResolution(1920, 1080); }

    // A screen-space canvas laid out for 1920 x 1080, matched on height.
    Entity* MakeCanvas(RenderMode mode, Camera* cam = nullptr) {
        Entity* e = Entity::Create("Canvas");
        e->AddComponent<RectTransform>();
        auto* scaler = e->AddComponent<CanvasScaler>();
        scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
        scaler->referenceResolution = {1920, 1080};
        scaler->matchWidthOrHeight = 1.0f;
        auto* c = e->AddComponent<Canvas>();
        c->renderMode = mode;
        if (cam) c->SetWorldCamera(cam);
        // No frame runs before the tests read the layout, so the canvas is refreshed by hand,
        // after scaler, mode and camera are all set.
        c->Refresh();
        return e;
    }
    // The size is added to the span between the anchors. With equal anchors that span is zero and
    // the size is the rect's own size; with stretched anchors a negative size is an inset.
    RectTransform* Child(Entity* parent, Vector2 amin, Vector2 amax, Vector2 pos, Vector2 size) {
        Entity* e = Entity::Create("Rect", &parent->transform());
        auto* rt = e->AddComponent<RectTransform>();
        rt->SetAnchorMin(amin);
        rt->SetAnchorMax(amax);
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(pos);
        return rt;
    }

    World world;
};

TEST_F(UILayout, RootCanvasIsTheScreenInReferenceUnits) {
    Entity* canvas = MakeCanvas(RenderMode::ScreenSpaceOverlay);
    EXPECT_FLOAT_EQ(canvas->GetComponent<Canvas>()->scaleFactor(), 1.0f) << "1080 high, matched on height";
    // The origin is the pivot in the middle, so the left edge is -2400 / 2 and the bottom edge
    // -1080 / 2.
    EXPECT_EQ(canvas->GetComponent<RectTransform>()->rect(), Rect(-1200, -540, 2400, 1080))
        << "a wider screen than the layout gives a wider canvas";
}

TEST_F(UILayout, AnchorsPlaceAndStretchAgainstTheParent) {
    Entity* canvas = MakeCanvas(RenderMode::ScreenSpaceOverlay);
    struct Case {
        Vector2 amin, amax, pos, size;
        // Measured from the child's own pivot, so a centred 200 x 100 rect starts at (-100, -50)
        // wherever it is placed.
        Rect expectedRect;
        Vector2 expectedLocal;  // of the pivot in the canvas
    };
    // In the first row the anchor is the canvas corner (-1200, -540), and adding (100, 50) gives
    // (-1100, -490). In the third the anchors span the whole canvas, so the size is 2400 - 40 by
    // 1080 - 20. In the last the anchors span the width alone, so the height is the plain 60.
    const Case cases[] = {
        {{0, 0}, {0, 0}, {100, 50}, {200, 100}, {-100, -50, 200, 100}, {-1100, -490}},  // bottom left corner
        {{1, 1}, {1, 1}, {-10, -10}, {20, 20}, {-10, -10, 20, 20}, {1190, 530}},        // top right
        {{0, 0}, {1, 1}, {0, 0}, {-40, -20}, {-1180, -530, 2360, 1060}, {0, 0}},        // stretched, inset
        {{0, 0.5f}, {1, 0.5f}, {0, 100}, {0, 60}, {-1200, -30, 2400, 60}, {0, 100}},    // a bar across
    };
    for (const Case& c : cases) {
        // Names the row in a failure message, as the checks below are shared by all rows.
        SCOPED_TRACE(c.expectedRect.ToString());
        RectTransform* rt = Child(canvas, c.amin, c.amax, c.pos, c.size);
        EXPECT_EQ(rt->rect(), c.expectedRect);
        EXPECT_EQ(Vector2(rt->transform().localPosition()), c.expectedLocal);
        // The local position is derived from the anchors, yet reading the anchored position must
        // give back what was set.
        EXPECT_EQ(rt->anchoredPosition(), c.pos);
    }
}

TEST_F(UILayout, ResizingAParentKeepsTheChildrensAnchoredPositions) {
    Entity* canvas = MakeCanvas(RenderMode::ScreenSpaceOverlay);
    RectTransform* zone = Child(canvas, {0, 0}, {0, 0}, {200, 200}, {400, 400});
    RectTransform* knob = Child(&zone->entity(), {0, 0}, {0, 0}, {50, 60}, {10, 10});
    // The knob hangs on the zone's bottom left corner, while its local position counts from the
    // zone's pivot. Widening from 400 to 700 moves the left edge from -200 to -350, so the local x
    // goes from -150 to -300 while the anchored x stays 50.
    zone->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 700);
    EXPECT_FLOAT_EQ(zone->rect().width, 700);
    EXPECT_EQ(knob->anchoredPosition(), Vector2(50, 60));
    EXPECT_EQ(Vector2(knob->transform().localPosition()), Vector2(50 - 350, 60 - 200));
}

TEST_F(UILayout, ScreenPointToLocalPointInOverlayAndCameraCanvases) {
    Entity* cam = Entity::Create("UICamera");
    // Placed away from the origin, so a conversion that left out the camera's position would show
    // up in the camera mode round.
    cam->transform().SetPosition({5, 3, -20});
    auto* camera = cam->AddComponent<Camera>();
    for (RenderMode mode : {RenderMode::ScreenSpaceOverlay, RenderMode::ScreenSpaceCamera}) {
        SCOPED_TRACE(static_cast<int>(mode));
        Entity* canvas = MakeCanvas(mode, mode == RenderMode::ScreenSpaceCamera ? camera : nullptr);
        RectTransform* rt = Child(canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {360, 360});
        // Taken from the canvas itself, so the same calls below serve both render modes.
        const Camera* eventCam = canvas->GetComponent<Canvas>()->eventCamera();
        Vector2 local;
        // 1 canvas unit is 1 pixel here; the screen centre is the rect's pivot
        ASSERT_TRUE(
            RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, {1200 + 90, 540 - 45}, eventCam, local));
        EXPECT_NEAR(local.x, 90, 1e-2f);
        EXPECT_NEAR(local.y, -45, 1e-2f);
        // The rect is 360 wide, so its edge is 180 from the centre: 179 is inside and 181 is
        // outside.
        EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*rt, {1200 + 179, 540}, eventCam));
        EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(*rt, {1200 + 181, 540}, eventCam));
        // Removes this round's canvas at once, so the next mode starts without it.
        Object::DestroyImmediate(canvas);
    }
}

TEST_F(UILayout, WorldSpaceCanvasPointsGoThroughTheCamera) {
    // A square screen makes the horizontal and vertical view angles equal.
    Screen::SetResolution(1000, 1000);
    Entity* camEntity = Entity::Create("Camera3D");
    camEntity->SetTag("MainCamera");
    auto* cam = camEntity->AddComponent<Camera>();
    // With 90 degrees the view reaches as far to each side as it is deep: 10 units each way at
    // distance 10, so 20 across.
    cam->fieldOfView = 90;
    Entity* canvas = Entity::Create("UICanvas3D");
    auto* crt = canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
    canvas->transform().SetPosition({0, 0, 10});
    canvas->transform().SetLocalScale({0.01f, 0.01f, 0.01f});
    crt->SetSizeDelta({2000, 2000});  // 20 world units, the whole view at 10
    Vector2 local;
    // Pixel 750 is 250 right of the centre, a quarter of the screen. A quarter of 20 world units
    // is 5, and at scale 0.01 that is 500 canvas units.
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*crt, {750, 500}, cam, local));
    EXPECT_NEAR(local.x, 500, 0.05f);
    EXPECT_NEAR(local.y, 0, 0.05f);
    // The way back: the local point found above, taken to world space and projected, must land on
    // the pixel it came from.
    const Vector2 back = RectTransformUtility::WorldToScreenPoint(cam, crt->transform().TransformPoint({500, 0, 0}));
    EXPECT_NEAR(back.x, 750, 0.05f);
}

TEST_F(UILayout, TextPreferredSizeFollowsTheMetricsAndIgnoresRichTags) {
    Entity* canvas = MakeCanvas(RenderMode::ScreenSpaceOverlay);
    RectTransform* rt = Child(canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50});
    auto* text = rt->entity().AddComponent<Text>();
    text->SetFontSize(20);
    // The three escaped bytes are one UTF-8 character, so measuring by bytes would give a wrong
    // width.
    text->SetText("<color=#ff0000>ab</color>\xE4\xB8\xAD");  // "ab" and one wide character
    EXPECT_EQ(text->displayedText(), "ab\xE4\xB8\xAD");
    // At font size 20 a letter takes 10 and the wide character 20; the colour tags add nothing.
    EXPECT_FLOAT_EQ(text->preferredWidth(), 10 + 10 + 20);
    EXPECT_FLOAT_EQ(text->preferredHeight(), 23);
    // The first two words with their space take 90 and fit into 100. The third goes to a second
    // line, which makes the height 2 * 23 = 46.
    text->SetText("aaaa aaaa aaaa");  // 140 wide in a 100 wide rect: wraps after the second word
    EXPECT_FLOAT_EQ(text->preferredHeight(), 46);
    // Overflow lets the line run past the rect, so the same text is one line high again.
    text->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    EXPECT_FLOAT_EQ(text->preferredHeight(), 23);
    text->SetSupportRichText(false);
    // Three plain characters of 10 each.
    text->SetText("<b>");
    EXPECT_FLOAT_EQ(text->preferredWidth(), 30) << "tags are text without rich text";
}

TEST_F(UILayout, ImageFillsAndTakesItsSpritesNativeSize) {
    Entity* canvas = MakeCanvas(RenderMode::ScreenSpaceOverlay);
    RectTransform* rt = Child(canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* image = rt->entity().AddComponent<Image>();
    Texture2D atlas(256, 128);
    // The sprite starts at 64 of 256 texels and is 64 wide, so in UV it starts at 0.25 and spans
    // 0.25.
    Sprite icon("E1Icon", &atlas, Rect(64, 0, 64, 32));
    image->SetSprite(&icon);
    // The rect was stretched over the whole canvas until now; the anchors have to be brought
    // together for the size to become the sprite's 64 x 32.
    image->SetNativeSize();
    EXPECT_EQ(rt->rect().size(), Vector2(64, 32));
    EXPECT_EQ(rt->anchorMax(), rt->anchorMin());
    image->SetType(Image::Type::Filled);
    image->SetFillMethod(Image::FillMethod::Horizontal);
    // Values above 1 are clamped to 1.
    image->SetFillAmount(1.5f);
    EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);
    // A quarter of the width is 64 * 0.25 = 16, and the UV at that edge is 0.25 + 0.0625 = 0.3125.
    image->SetFillAmount(0.25f);
    const auto& v = image->vertices();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_FLOAT_EQ(v[2].position.x - v[0].position.x, 16.0f) << "a quarter of the width";
    EXPECT_FLOAT_EQ(v[2].uv0.x, 0.25f + 0.25f * 0.25f) << "and a quarter of the sprite's UV span";
}

TEST_F(UILayout, TemplateCarriesTheLayoutAndControlFields) {
    // The ref "." on targetGraphic stands for the entity that carries the button, so it must
    // resolve to the Image beside it.
    auto tpl = ParseEntityTemplate("BattleCanvas", R"({"name": "UICanvas", "layer": "UI", "components": [
        {"type": "RectTransform"},
        {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1920, 1080],
         "matchWidthOrHeight": 1},
        {"type": "Canvas", "renderMode": "ScreenSpaceOverlay", "sortingOrder": 5}],
      "children": [{"name": "FireButton", "layer": "UI", "components": [
        {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "sizeDelta": [200, 100],
         "anchoredPosition": [-150, 120]},
        {"type": "Image", "color": [1, 0, 0, 0.5], "raycastTarget": true, "fillAmount": 0.5, "imageType": "Filled"},
        {"type": "Button", "interactable": false, "targetGraphic": {"ref": "."}}],
        "children": [{"name": "Label", "components": [{"type": "RectTransform"},
          {"type": "Text", "text": "Fire", "fontSize": 30, "alignment": "MiddleCenter", "raycastTarget": false}]}]}]})");
    ASSERT_NE(tpl, nullptr);
    Entity* canvas = Instantiate(*tpl);
    Entity* fire = canvas->FindChild("FireButton");
    ASSERT_NE(fire, nullptr);
    auto* rt = fire->GetComponent<RectTransform>();
    EXPECT_EQ(rt->anchoredPosition(), Vector2(-150, 120));
    // Anchored to the bottom right corner (1200, -540), which gives (1050, -420). No frame has
    // run, so the canvas must have its full size right after Instantiate.
    EXPECT_EQ(Vector2(rt->transform().localPosition()), Vector2(1200 - 150, -540 + 120));
    auto* image = fire->GetComponent<Image>();
    EXPECT_EQ(image->color(), Color(1, 0, 0, 0.5f));
    EXPECT_EQ(image->type(), Image::Type::Filled);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.5f);
    auto* button = fire->GetComponent<Button>();
    EXPECT_FALSE(button->interactable());
    EXPECT_EQ(button->targetGraphic(), image);
    // The slash in the path leads from child to grandchild.
    auto* label = canvas->FindChild("FireButton/Label")->GetComponent<Text>();
    EXPECT_EQ(label->text(), "Fire");
    EXPECT_EQ(label->alignment(), TextAnchor::MiddleCenter);
    EXPECT_EQ(canvas->GetComponent<Canvas>()->sortingOrder, 5);
}

// A graphic that builds its own vertices, and a modifier that rewrites them.
class Triangle : public MaskableGraphic {
protected:
    // The second vertex is the top corner at y = 10; the mesh test follows its height.
    void OnPopulateMesh(VertexHelper& vh) override {
        vh.AddVert({0, 0, 0}, Color32(color()), {});
        vh.AddVert({0, 10, 0}, Color32(color()), {});
        vh.AddVert({10, 0, 0}, Color32(color()), {});
        vh.AddTriangle(0, 1, 2);
    }
};
// Raises a finished mesh by 5 units, as the modifier the mesh test adds and then disables.
class Lift : public BaseMeshEffect {
public:
    void ModifyMesh(VertexHelper& vh) override {
        std::vector<UIVertex> stream;
        vh.GetUIVertexStream(stream);
        for (UIVertex& v : stream) v.position.y += 5;
        // The stream is a copy, so the helper is emptied before the changed one goes back in;
        // otherwise the unraised triangle would stay beside it.
        vh.Clear();
        vh.AddUIVertexTriangleStream(stream);
    }
};

TEST_F(UILayout, MeshHooksBuildAndRewriteTheVertexStream) {
    Entity* canvas = MakeCanvas(RenderMode::ScreenSpaceOverlay);
    Entity* e = Entity::Create("Shape", &canvas->transform());
    e->AddComponent<RectTransform>();
    auto* tri = e->AddComponent<Triangle>();
    world.Tick(0.02);
    ASSERT_EQ(tri->vertices().size(), 3u);
    EXPECT_FLOAT_EQ(tri->vertices()[1].position.y, 10);
    auto* lift = e->AddComponent<Lift>();
    EXPECT_TRUE(tri->dirty()) << "a new modifier asks for a rebuild";
    world.Tick(0.02);
    EXPECT_FALSE(tri->dirty()) << "rebuilt at the end of the frame";
    EXPECT_FLOAT_EQ(tri->vertices()[1].position.y, 15);
    // No tick follows, so vertices() itself has to return the mesh without the lift.
    lift->SetEnabled(false);
    EXPECT_FLOAT_EQ(tri->vertices()[1].position.y, 10);
}

}  // namespace
