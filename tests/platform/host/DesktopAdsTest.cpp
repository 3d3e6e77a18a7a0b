/*
 * Takes DesktopAds through the life of a playback: Show starts one of a given kind, and Complete,
 * Fail or an automatic outcome ends it. The fixture collects what onFinished reports as pairs of
 * kind and watched flag.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "host/DesktopAds.h"

namespace host {
namespace {

class DesktopAdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ads.onFinished = [this](int kind, bool watched) { ends.emplace_back(kind, watched); };
    }
    // Members are initialised in order, so the world exists before Current() is fetched.
    engine::World world;
    DesktopAds& ads = DesktopAds::Current();
    std::vector<std::pair<int, bool>> ends;
};

TEST_F(DesktopAdsTest, APlaybackEndsOnlyWhenToldAndReportsOnce) {
    ASSERT_TRUE(ads.Show(1));
    world.AdvanceFrames(3);
    EXPECT_TRUE(ends.empty()) << "nothing plays by itself";
    EXPECT_FALSE(ads.Show(0)) << "another one is running";
    ads.Complete();
    // Nothing is running any more, so this must not add a second report.
    ads.Fail();
    EXPECT_EQ(ends, (std::vector<std::pair<int, bool>>{{1, true}}));
    ASSERT_TRUE(ads.Show(0));
    ads.Fail();
    EXPECT_EQ(ends.back(), (std::pair<int, bool>{0, false}));
    EXPECT_EQ(ads.ShowCount(), 2);
    // The refused Show(0) is recorded as a call but not counted as shown.
    EXPECT_EQ(ads.calls().size(), 3u);
}

TEST_F(DesktopAdsTest, UnloadedOrUnknownKindsDoNotStart) {
    ads.SetLoaded(1, false);
    EXPECT_FALSE(ads.IsLoaded(1));
    EXPECT_FALSE(ads.Show(1));
    EXPECT_FALSE(ads.Show(7));
    EXPECT_FALSE(ads.Show(-1));
    EXPECT_FALSE(ads.Playing());
    EXPECT_EQ(ads.ShowCount(), 0);
}

TEST_F(DesktopAdsTest, AnAutomaticOutcomeEndsEachPlaybackAtTheNextFrame) {
    ads.FinishAutomatically(false);
    ASSERT_TRUE(ads.Show(1));
    EXPECT_TRUE(ends.empty());
    world.AdvanceFrames(1);
    EXPECT_EQ(ends, (std::vector<std::pair<int, bool>>{{1, false}}));
    // An empty optional switches the automatic outcome off again.
    ads.FinishAutomatically(std::nullopt);
    ASSERT_TRUE(ads.Show(1));
    world.AdvanceFrames(2);
    EXPECT_TRUE(ads.Playing());
}

}  // namespace
}  // namespace host
