/*
 * Registers the framework layer by calling one register function for each name in a list. The list
 * macro is expanded twice, first to declare those functions and then to call them, so declarations
 * and calls cannot drift apart. The layer registry is asked first, and when it refuses entry none
 * of the calls run.
 */
#include "framework/FrameworkTypes.h"

#include "engine/scene/LayerRegistry.h"

namespace game {

// Every file of the layer that registers something, by its register
// function's name (Register<Name>Types, defined in <Name>.cpp).
#define GAME_FRAMEWORK_REGISTERING_FILES(X) \
    X(Actor) \
    X(AppController) \
    X(BaseAppController) \
    X(BaseSceneController) \
    X(BeManageredUpdateController) \
    X(BlackImageController) \
    X(DlogLevelSetter) \
    X(ModuleRoot) \
    X(QualityController) \
    X(SceneLoadPercentText) \
    X(SleepOnAwake) \
    X(TimeSpeedController) \
    X(DeveloperTests) \
    X(GoToPosition) \
    X(GoToRotation) \
    X(GoToRotationHorizontal) \
    X(LoadExamples) \
    X(TimeCDController) \
    X(AlertView) \
    X(AutoCloseView) \
    X(AvoidClickController) \
    X(BackButton) \
    X(BaseView) \
    X(BaseViewControlCenter) \
    X(ChooseAmountView) \
    X(CloseViewButton) \
    X(DebugLogger) \
    X(EventTriggerListener) \
    X(GoToDescViewButton) \
    X(GoToViewButton) \
    X(PushView) \
    X(SimpleToggle) \
    X(Spinner) \
    X(SpriteFlicker) \
    X(SpritePoolController) \
    X(TAdvanceRotation) \
    X(TAlpha) \
    X(TAnchorMax) \
    X(TAutoResizeText) \
    X(TBlur) \
    X(TCanvasGroup) \
    X(TCircularScroll) \
    X(TColor) \
    X(TController) \
    X(TFillAmount) \
    X(TFov) \
    X(TMatScaleAlpha) \
    X(TPosition) \
    X(TRotation) \
    X(TScale) \
    X(TSize) \
    X(TTransform) \
    X(TUIPosX) \
    X(TUIPosY) \
    X(TUIPosition) \
    X(TUIRealObjectsScale) \
    X(TUISize) \
    X(TabView) \
    X(TankUIShadow) \
    X(TextModifyView) \
    X(ThickImage) \
    X(TipView) \
    X(TypeWriterEffect) \
    X(UIFrameAnimationPlayer) \
    X(UILocalize) \
    X(UILockTarget) \
    X(UIPressScaler)

// X(Actor) becomes "void RegisterActorTypes();" here, inside namespace game, so the definition has
// to sit in the same namespace. A listed name without a definition fails at link time.
#define GAME_DECLARE_REGISTER(Name) void Register##Name##Types();
GAME_FRAMEWORK_REGISTERING_FILES(GAME_DECLARE_REGISTER)
#undef GAME_DECLARE_REGISTER

void RegisterFrameworkTypes() {
    if (!engine::LayerRegistry::Enter("framework", {"engine", "netcode", "touch"})) return;
// The calls run in list order, from Actor to UIPressScaler. A register function left out of the
// list still compiles, but is not called from here.
#define GAME_CALL_REGISTER(Name) Register##Name##Types();
    GAME_FRAMEWORK_REGISTERING_FILES(GAME_CALL_REGISTER)
#undef GAME_CALL_REGISTER
}

}  // namespace game
