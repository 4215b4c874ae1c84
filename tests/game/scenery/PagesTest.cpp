// The help and rating pages from their own templates, opened through UIManager under the first
// scene's page layers: the labels, the way back, the guide replay and the stored rating flag.

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/Application.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/ui/UIConst.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/UIType.h"
#include "game/GameConfig.h"
#include "game/pages/HelpPage.h"
#include "game/pages/RequestEvaluate.h"
#include "tests/game/scenery/SceneryTestSupport.h"

namespace scenery_test {
namespace {

using Brix_Framework::UIManager;

class PagesTest : public SceneryTest {
protected:
    void SetUp() override {
        SceneryTest::SetUp();
        ASSERT_NE(PlaceFromFirstScene("UIRoot"), nullptr);
        UIManager* ui = UIManager::Instance();
        ASSERT_TRUE(RunUntil([ui] { return !ui->UIConfigDic.empty(); })) << "the UI table loads";
        for (const char* page : {"HelpPage", "RequestEvaluate"}) {
            ui->UIConfigDic[page] = {page, std::string("/HelpPages/") + page,
                                     Brix_Framework::UIType::PopUI, true};
        }
    }

    template <class Page>
    Page* Open(std::string_view name) {
        UIManager::Instance()->OpenUI(std::string(name));
        RunUntil([name] { return UIManager::Instance()->GetUI(std::string(name)) != nullptr; });
        return dynamic_cast<Page*>(UIManager::Instance()->GetUI(std::string(name)));
    }

    static bool IsOpen(std::string_view name) {
        return UIManager::Instance()->GetUI(std::string(name)) != nullptr;
    }

    static void Click(const engine::Ref<engine::Button>& button) {
        ASSERT_TRUE(button);
        button->OnPointerClick();
    }
};

TEST_F(PagesTest, HelpPageShowsProductNameAndVersionWithALeadingV) {
    auto* help = Open<HelpPage>(Brix_Framework::UIConst::UI_HELP_PAGE);
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(help->productName && help->version);
    EXPECT_EQ(help->productName->GetText(), engine::Application::ProductName());
    EXPECT_EQ(help->version->GetText(), "v" + engine::Application::Version());
    EXPECT_NE(help->version->GetText().find_first_of("0123456789"), std::string::npos);
    EXPECT_EQ(help->version->GetText().find(' '), std::string::npos);
}

TEST_F(PagesTest, HelpPageBackCloses) {
    auto* help = Open<HelpPage>(Brix_Framework::UIConst::UI_HELP_PAGE);
    ASSERT_NE(help, nullptr);
    Click(help->backBtn);
    EXPECT_FALSE(IsOpen(Brix_Framework::UIConst::UI_HELP_PAGE));
}

TEST_F(PagesTest, HelpPageGuideButtonClosesItAndOpensTheGuide) {
    auto* help = Open<HelpPage>(Brix_Framework::UIConst::UI_HELP_PAGE);
    ASSERT_NE(help, nullptr);
    Click(help->guideBtn);
    EXPECT_FALSE(IsOpen(Brix_Framework::UIConst::UI_HELP_PAGE));
    EXPECT_TRUE(RunUntil([] { return IsOpen(Brix_Framework::UIConst::UI_GUIDE_PAGE); }));
}

TEST_F(PagesTest, EitherAgreeButtonStoresTheRatingFlagAndCloses) {
    for (auto button : {&RequestEvaluate::go_Btn, &RequestEvaluate::go_2_Btn}) {
        engine::SettingsStore::Default().DeleteAll();
        auto* page = Open<RequestEvaluate>(Brix_Framework::UIConst::UI_REQUEST_EVALUATE_PAGE);
        ASSERT_NE(page, nullptr);
        Click(page->*button);
        EXPECT_FALSE(IsOpen(Brix_Framework::UIConst::UI_REQUEST_EVALUATE_PAGE));
        EXPECT_EQ(engine::SettingsStore::Default().GetInt(GameConfig::IS_EVALUATE), 1);
        EXPECT_TRUE(GameConfig::Instance()->IsEvaluate());
        engine_.RunFrame();
    }
}

TEST_F(PagesTest, DeclineOnlyCloses) {
    auto* page = Open<RequestEvaluate>(Brix_Framework::UIConst::UI_REQUEST_EVALUATE_PAGE);
    ASSERT_NE(page, nullptr);
    Click(page->no_Btn);
    EXPECT_FALSE(IsOpen(Brix_Framework::UIConst::UI_REQUEST_EVALUATE_PAGE));
    EXPECT_FALSE(engine::SettingsStore::Default().HasKey(GameConfig::IS_EVALUATE));
}

}  // namespace
}  // namespace scenery_test
