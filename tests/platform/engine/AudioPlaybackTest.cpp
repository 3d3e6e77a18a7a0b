/*
 * Checks that sound clips load by resource path and that a source's clock moves as it should while
 * frames pass. The fixture fills a temporary directory with a good clip, one without a length and
 * a generated WAV file, and makes it the resource root. Most tests then load a clip, give it to an
 * AudioSource, step the World by hand and read the time, the playing state or the one-shot count.
 * The resource root is shared by the whole process, so it is put back afterwards.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

class AudioPlayback : public ::testing::Test {
protected:
    void SetUp() override {
        saved = Resources::root();
        // The test's name in the path keeps tests of this fixture that run in parallel processes
        // from deleting each other's files.
        dir = std::filesystem::temp_directory_path() /
              ("audio-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir / "6AudioSource/FX");
        std::ofstream(dir / "6AudioSource/FX/Fire.clip") << R"({"length": 0.5})";
        std::ofstream(dir / "6AudioSource/FX/Broken.clip") << R"({"frequency": 44100})";
        // The size comes to 48000 bytes at 32000 bytes a second; multiplying by 3 before halving
        // keeps the integer arithmetic exact.
        WriteWav(dir / "6AudioSource/FX/TankEngine.wav", 8000, 2, 16, 8000 * 4 * 3 / 2);  // 1.5 s of 16-bit stereo
        Resources::SetRoot(dir);
    }
    void TearDown() override {
        Resources::SetRoot(saved);
        std::filesystem::remove_all(dir);
    }
    static void WriteWav(const std::filesystem::path& p, uint32_t rate, uint16_t channels, uint16_t bits,
                         uint32_t dataBytes) {
        std::ofstream out(p, std::ios::binary);
        // Shifting sends the lowest byte first, as WAV requires, whatever the byte order of the
        // host.
        auto u32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i) out.put(static_cast<char>(v >> (8 * i)));
        };
        auto u16 = [&](uint16_t v) {
            for (int i = 0; i < 2; ++i) out.put(static_cast<char>(v >> (8 * i)));
        };
        out << "RIFF";
        // The RIFF size counts what follows it: 4 bytes for WAVE, 24 for the format chunk and 8
        // for the data header make 36, plus the samples.
        u32(36 + dataBytes);
        out << "WAVEfmt ";
        u32(16);
        u16(1);
        u16(channels);
        u32(rate);
        u32(rate * channels * bits / 8);
        u16(static_cast<uint16_t>(channels * bits / 8));
        u16(bits);
        out << "data";
        u32(dataBytes);
        out << std::string(dataBytes, '\0');
    }

    World world;
    std::filesystem::path saved, dir;
};

TEST_F(AudioPlayback, ClipLoadedByPathPlaysOnceThenStops) {
    AudioClip* fire = Resources::Load<AudioClip>("6AudioSource/FX/Fire");
    ASSERT_NE(fire, nullptr);
    EXPECT_FLOAT_EQ(fire->length(), 0.5f);
    auto* src = Entity::Create("Turret")->AddComponent<AudioSource>();
    src->SetClip(fire);
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    // An eighth of a second is exact in binary, so three frames give 0.375 without rounding and
    // the fourth lands on the 0.5 s length, which already counts as the end.
    world.AdvanceFrames(3, 0.125);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_FLOAT_EQ(src->time(), 0.375f);
    world.AdvanceFrames(1, 0.125);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioPlayback, SoundRunsOnRealTimeTimesPitchAndLoops) {
    AudioClip* engineSound = Resources::Load<AudioClip>("6AudioSource/FX/TankEngine");
    ASSERT_NE(engineSound, nullptr);
    EXPECT_FLOAT_EQ(engineSound->length(), 1.5f) << "from the WAV header";
    EXPECT_EQ(engineSound->channels(), 2);
    auto* src = Entity::Create("Tank")->AddComponent<AudioSource>();
    src->SetClip(engineSound);
    src->loop = true;
    src->pitch = 2.0f;
    src->Play();
    Time::SetTimeScale(0.0f);  // a paused game still sounds
    // Four frames make 1 s of real time, doubled by the pitch; 2.0 - 1.5 leaves 0.5.
    world.AdvanceFrames(4, 0.25);
    EXPECT_NEAR(src->time(), 0.5f, 1e-5f) << "2 s of clip time wrapped into 1.5";
    EXPECT_TRUE(src->isPlaying());
    src->Pause();
    world.AdvanceFrames(4, 0.25);
    EXPECT_NEAR(src->time(), 0.5f, 1e-5f);
    EXPECT_FALSE(src->isPlaying());
    src->UnPause();
    EXPECT_TRUE(src->isPlaying());
}

TEST_F(AudioPlayback, ListenerPauseHoldsEverySourceButThoseThatIgnoreIt) {
    AudioClip* fire = Resources::Load<AudioClip>("6AudioSource/FX/Fire");
    auto* held = Entity::Create("A")->AddComponent<AudioSource>();
    auto* menu = Entity::Create("B")->AddComponent<AudioSource>();
    menu->ignoreListenerPause = true;
    for (AudioSource* s : {held, menu}) {
        s->SetClip(fire);
        s->Play();
    }
    AudioListener::SetPause(true);
    AudioListener::SetVolume(1.7f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
    world.AdvanceFrames(2, 0.1);
    EXPECT_FLOAT_EQ(held->time(), 0.0f);
    EXPECT_NEAR(menu->time(), 0.2f, 1e-5f);
    AudioListener::SetPause(false);
    // The held source moves on from 0, so one frame gives 0.1 and not 0.3: time spent paused is
    // not caught up.
    world.AdvanceFrames(1, 0.1);
    EXPECT_NEAR(held->time(), 0.1f, 1e-5f);
}

TEST_F(AudioPlayback, OneShotsKeepASourcePlayingUntilTheyEnd) {
    AudioClip* fire = Resources::Load<AudioClip>("6AudioSource/FX/Fire");
    auto* src = Entity::Create("Gun")->AddComponent<AudioSource>();
    src->PlayOneShot(fire);
    // The first shot is at 0.4 s when the second begins. One more frame takes it to 0.6, past the
    // 0.5 s length, with the second at 0.2; two more take the second to 0.6 and the source falls
    // silent.
    world.AdvanceFrames(2, 0.2);
    src->PlayOneShot(fire);
    EXPECT_EQ(src->oneShotsPlaying(), 2);
    world.AdvanceFrames(1, 0.2);
    EXPECT_EQ(src->oneShotsPlaying(), 1);
    EXPECT_TRUE(src->isPlaying());
    world.AdvanceFrames(2, 0.2);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioPlayback, ClipWithoutALengthIsLoggedAndMissing) {
    std::vector<std::string> errors;
    Subscription s = Debug::logMessageReceived().Subscribe([&](const std::string& m, const std::string&, LogType t) {
        if (t == LogType::Error) errors.push_back(m);
    });
    EXPECT_EQ(Resources::Load<AudioClip>("6AudioSource/FX/Broken"), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Broken.clip"), std::string::npos);
}

}  // namespace
