#include <gtest/gtest.h>
#include <stb/stb_image.h>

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

private:
    int width_ = 0;
    int height_ = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> pixels_;
};

TEST(WindowedRunTest, ScreenshotShowsTheWaterAndTheJetButtons) {
    const fs::path folder = UniqueTempDir("ringtoss_window");
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path shot = folder / "shot.png";
    std::ofstream(folder / "script.txt") << "wait 2\nscreenshot " << shot.string() << "\nquit\n";

    const std::string command =
        std::string("'") + RINGTOSS + "' --content '" WRT_BINARY_DIR "/data' --data-dir '" +
        (folder / "data").string() + "' --script '" + (folder / "script.txt").string() + "' > '" +
        (folder / "run.log").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "see " << folder / "run.log";

    const Picture picture(shot);
    ASSERT_TRUE(picture.Loaded()) << "no PNG at " << shot;
    // Portrait, the phone's shape, whatever the window was shrunk to.
    EXPECT_NEAR(static_cast<float>(picture.Width()) / static_cast<float>(picture.Height()),
                1080.0f / 1920.0f, 0.02f);

    // The water behind the playfield is blue, not the black of an empty frame.
    const Rgb water = picture.MeanAround(0.5f, 0.35f);
    EXPECT_GT(water.b, water.r + 10) << water.r << " " << water.g << " " << water.b;
    // The left jet button, lit while the guide points at it, is a bright blue disc.
    const Rgb leftJet = picture.MeanAround(0.157f, 0.90f);
    EXPECT_GT(leftJet.b, 150) << leftJet.r << " " << leftJet.g << " " << leftJet.b;
    EXPECT_GT(leftJet.b, leftJet.r + 40);
    EXPECT_GT(leftJet.b, water.b + 40) << "the button stands out from the water";

    fs::remove_all(folder);
}

TEST(WindowedRunTest, F12SavesTheFrameIntoTheCaptureFolder) {
    const fs::path folder = UniqueTempDir("ringtoss_f12");
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::ofstream(folder / "script.txt") << "wait 1\nkey F12\nframes 3\nquit\n";

    const std::string command =
        std::string("'") + RINGTOSS + "' --content '" WRT_BINARY_DIR "/data' --data-dir '" +
        (folder / "data").string() + "' --script '" + (folder / "script.txt").string() + "' > '" +
        (folder / "run.log").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "see " << folder / "run.log";

    std::vector<fs::path> captures;
    for (const auto& entry : fs::directory_iterator(folder / "data" / "CaptureScreen")) {
        captures.push_back(entry.path());
    }
    ASSERT_EQ(captures.size(), 1u);
    EXPECT_TRUE(captures.front().filename().string().starts_with("Screenshot_"));
    EXPECT_TRUE(Picture(captures.front()).Loaded());
    fs::remove_all(folder);
}

}  // namespace
