#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/UniqueTempDir.h"

namespace {

namespace fs = std::filesystem;

struct Rgb {
    float r = 0, g = 0, b = 0;
};

class Picture {
public:
    explicit Picture(const fs::path& file)
        : pixels_(stbi_load(file.c_str(), &width_, &height_, nullptr, 3), stbi_image_free) {}

    bool Loaded() const { return pixels_ != nullptr; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // The mean colour of a small square around a point given as fractions from the top-left.
    Rgb MeanAround(float fx, float fy) const {
        constexpr int kHalf = 4;
        const int cx = static_cast<int>(fx * static_cast<float>(width_));
        const int cy = static_cast<int>(fy * static_cast<float>(height_));
        Rgb sum;
        int count = 0;
        for (int y = cy - kHalf; y <= cy + kHalf; ++y) {
            for (int x = cx - kHalf; x <= cx + kHalf; ++x) {
                const unsigned char* p = pixels_.get() + (y * width_ + x) * 3;
                sum.r += p[0];
                sum.g += p[1];
                sum.b += p[2];
                ++count;
            }
        }
        return {sum.r / count, sum.g / count, sum.b / count};
    }

    // The first row, from the top, whose pixel in the column at fraction `fx` passes `test`; -1
    // when none does.
    template <class Test>
    int FirstRowWhere(float fx, Test test) const {
        const int x = static_cast<int>(fx * static_cast<float>(width_));
        for (int y = 0; y < height_; ++y) {
            const unsigned char* p = pixels_.get() + (y * width_ + x) * 3;
            if (test(Rgb{static_cast<float>(p[0]), static_cast<float>(p[1]),
                         static_cast<float>(p[2])})) {
                return y;
            }
        }
        return -1;
    }

private:
    int width_ = 0;
    int height_ = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> pixels_;
};

// A run of the real ringtoss in a fresh folder with the given script, in which "@DIR@" names
// that folder; the folder is returned.
fs::path RunScript(const std::string& name, std::string script) {
    const fs::path folder = UniqueTempDir(name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (std::size_t at = script.find("@DIR@"); at != std::string::npos;
         at = script.find("@DIR@")) {
        script.replace(at, 5, folder.string());
    }
    std::ofstream(folder / "script.txt") << script;
    const std::string command =
        std::string("'") + RINGTOSS + "' --content '" WRT_BINARY_DIR "/data' --data-dir '" +
        (folder / "data").string() + "' --script '" + (folder / "script.txt").string() + "' > '" +
        (folder / "run.log").string() + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << "see " << folder / "run.log";
    return folder;
}

// The game page's picture: 1080 x 1920 reference pixels, world units of 100 of them around the
// screen's centre.
float WorldXToFraction(float x) {
    return 0.5f + x * 100.0f / 1080.0f;
}
float WorldYToFraction(float y) {
    return 0.5f - y * 100.0f / 1920.0f;
}

bool IsIconOrange(const Rgb& c) {
    return c.r > 180 && c.g > 110 && c.b < 120;
}

// Saturated and not of the water's, the button bar's or the jet buttons' blue: a ring's plastic.
bool IsRingLike(const Rgb& c) {
    const bool warm = c.r > c.b + 30;
    const bool violet = c.r > 110 && c.b > c.g + 60;
    return warm || violet;
}

TEST(WindowedRunTest, ScreenshotShowsTheWaterAndTheJetButtons) {
    const fs::path folder =
        RunScript("ringtoss_window", "wait 4\nscreenshot @DIR@/shot.png\nquit\n");
    const fs::path shot = folder / "shot.png";
    const Picture picture(shot);
    ASSERT_TRUE(picture.Loaded()) << "no PNG at " << shot;
    // Portrait, the phone's shape, whatever the window was shrunk to.
    EXPECT_NEAR(static_cast<float>(picture.Width()) / static_cast<float>(picture.Height()),
                1080.0f / 1920.0f, 0.02f);

    // The water behind the playfield is blue, not the black of an empty frame.
    const Rgb water = picture.MeanAround(0.5f, 0.35f);
    EXPECT_GT(water.b, water.r + 10) << water.r << " " << water.g << " " << water.b;
    // The left jet button, lit while the guide points at it, is a bright blue disc.
    const Rgb leftJet = picture.MeanAround(0.157f, 0.878f);
    EXPECT_GT(leftJet.b, 150) << leftJet.r << " " << leftJet.g << " " << leftJet.b;
    EXPECT_GT(leftJet.b, leftJet.r + 40);
    EXPECT_GT(leftJet.b, water.b + 40) << "the button stands out from the water";

    fs::remove_all(folder);
}

// The first level after its guide: the ring tilted into the bottom-left corner rests on the
// floor above the button bar, where it is seen; the caption names the level and the top bar's
// icons are whole.
TEST(WindowedRunTest, ARingInAFloorCornerIsSeenAndTheTopBarIsWhole) {
    const fs::path folder = RunScript("ringtoss_corner",
                                      "wait 4\npress left_btn\npress right_Btn\npress nextBtn\n"
                                      "press endGuideBtn\ntilt -0.7 -0.7\nwait 14\n"
                                      "dump @DIR@/state.json\nscreenshot @DIR@/shot.png\nquit\n");
    const Picture picture(folder / "shot.png");
    ASSERT_TRUE(picture.Loaded()) << "no PNG in " << folder;
    nlohmann::json state;
    std::ifstream(folder / "state.json") >> state;
    ASSERT_EQ(state["rings"].size(), 1u);
    const float x = state["rings"][0]["position"][0];
    const float y = state["rings"][0]["position"][1];
    EXPECT_LT(x, -2.5f) << "tilted into the left corner";
    EXPECT_GT(y, -4.9f) << "on the floor, which lies above the button bar";
    EXPECT_LT(y, -3.0f) << "resting on the floor";

    // Ring pixels show around the ring's place: nothing of the page covers it.
    int ringPixels = 0;
    for (float dx = -0.9f; dx <= 0.9f; dx += 0.1f) {
        for (float dy = -0.3f; dy <= 0.3f; dy += 0.1f) {
            ringPixels += IsRingLike(picture.MeanAround(WorldXToFraction(x + dx),
                                                         WorldYToFraction(y + dy)))
                              ? 1
                              : 0;
        }
    }
    EXPECT_GE(ringPixels, 10) << "the ring at " << x << ", " << y << " is not seen";

    // "Level 1" in white in the caption at the top bar's middle.
    int white = 0;
    for (float fx = 0.40f; fx <= 0.60f; fx += 0.005f) {
        white += picture.FirstRowWhere(fx, [](const Rgb& c) {
            return c.r > 220 && c.g > 220 && c.b > 220;
        }) < picture.Height() / 12 ? 1 : 0;
    }
    EXPECT_GE(white, 8) << "no level caption on the first level";

    // The icons' discs begin a little below the screen's top edge, not cut by it (the fourth,
    // ring removal, is greyed out while adverts are on).
    for (const float x : {100.0f, 240.0f, 840.0f}) {
        const int top = picture.FirstRowWhere(x / 1080.0f, IsIconOrange);
        EXPECT_GT(top, picture.Height() / 200) << "icon at " << x << " is cut at the top";
        EXPECT_LT(top, picture.Height() / 20) << "no icon at " << x;
    }
    fs::remove_all(folder);
}

// F12 shots go to Screenshots/, which the next start leaves alone (it empties CaptureScreen/).
TEST(WindowedRunTest, F12ShotsAreKeptAcrossStarts) {
    const fs::path folder = RunScript("ringtoss_f12", "wait 1\nkey F12\nframes 3\nquit\n");
    const std::string again = std::string("'") + RINGTOSS + "' --content '" WRT_BINARY_DIR
                              "/data' --data-dir '" + (folder / "data").string() +
                              "' --frames 10 > /dev/null 2>&1";
    ASSERT_EQ(std::system(again.c_str()), 0);

    std::vector<fs::path> captures;
    for (const auto& entry : fs::directory_iterator(folder / "data" / "Screenshots")) {
        captures.push_back(entry.path());
    }
    ASSERT_EQ(captures.size(), 1u);
    EXPECT_TRUE(captures.front().filename().string().starts_with("Screenshot_"));
    EXPECT_TRUE(Picture(captures.front()).Loaded());
    fs::remove_all(folder);
}

}  // namespace
