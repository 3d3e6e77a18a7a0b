/*
 * Holds the screen size and dpi as process-wide atomics that the getters read and the setters
 * replace after checking.
 */
#include "engine/app/Screen.h"

#include <atomic>
#include <cmath>
#include <string>

#include "engine/core/Debug.h"

namespace engine {
namespace {
std::atomic<int> gWidth{1920};
std::atomic<int> gHeight{1080};
std::atomic<float> gDpi{96.0f};
}  // namespace

int Screen::width() { return gWidth; }
int Screen::height() { return gHeight; }
float Screen::dpi() { return gDpi; }

void Screen::SetResolution(int width, int height) {
    // Both sizes are checked before either is stored, so a refused call changes neither.
    if (width < 1 || height < 1) {
        Debug::LogError("Screen: refused resolution " + std::to_string(width) + "x" + std::to_string(height));
        return;
    }
    gWidth = width;
    gHeight = height;
}

void Screen::SetDpi(float dpi) {
    // NaN compares false with everything, so the sign test alone would let it through.
    if (!std::isfinite(dpi) || dpi <= 0.0f) {
        Debug::LogError("Screen: refused dpi " + std::to_string(dpi));
        return;
    }
    gDpi = dpi;
}

}  // namespace engine
