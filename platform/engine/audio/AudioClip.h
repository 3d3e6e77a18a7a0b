#pragma once
// A sound's length and format; headless there are no samples to play.
// Loaded from ".clip" files ({"length": 1.5, "channels": 1, "frequency": 44100})
// or from the header of a ".wav" file.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/resources/Resources.h"

namespace engine {

class AudioClip : public Asset {
public:
    AudioClip(std::string name, int samples, int channels, int frequency);
    // A run-time clip owned by the current world.
    static AudioClip* Create(const std::string& name, int lengthSamples, int channels, int frequency,
                             bool stream = false);

    float length() const {
        return frequency_ > 0 ? static_cast<float>(samples_) / static_cast<float>(frequency_) : 0.0f;
    }
    int samples() const { return samples_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    bool loadInBackground = false;
    bool preloadAudioData = true;

private:
    int samples_;
    int channels_;
    int frequency_;
};

std::unique_ptr<Asset> LoadClipFile(const std::filesystem::path& file, const std::string& name);
std::unique_ptr<Asset> LoadWavFile(const std::filesystem::path& file, const std::string& name);

}  // namespace engine
