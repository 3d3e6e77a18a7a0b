#pragma once
// The screen the game lays its UI out for. Nothing is drawn headless, so the
// size is a setting (1920x1080 unless a test or the app says otherwise).
namespace engine {

class Screen {
public:
    static int width();
    static int height();
    static float dpi();
    // Sizes below 1 pixel are refused with an error log.
    static void SetResolution(int width, int height);
    static void SetDpi(float dpi);
};

}  // namespace engine
