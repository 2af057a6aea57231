// The daily calendar and its game side: the claim rule on the local date (across midnight, with
// the clock set back and forward), the week's rewards, the stored state across a restart and when
// damaged, the window's hidden buttons, the markers and the percentages.

#include "economy/DailyCalendar.h"

#include "core/PlayerData.h"
#include "core/RunStats.h"
#include "economy/CoinsManager.h"
#include "economy/DailyCalendarDay.h"
#include "economy/DailyRewardsScripts.h"
#include "economy/DisplayDailyRewardsPercentage.h"
#include "economy/PercentText.h"
#include "economy/PurchasesPercentage.h"
#include "economy/UniversalClaimButton.h"
#include "engine/PrefsStore.h"
#include "engine/WallClock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/Text.h"
#include "support/GameTest.h"
#include "support/ScopedTimeZone.h"

#include <tuple>
#include <vector>

using namespace beadloom;
using engine::WallClock;

namespace {

// Index 0 is day 1, so the reward of day n is kWeek[n - 1].
const std::vector<int> kWeek{50, 75, 100, 150, 200, 300, 600};

// Text without a zone is read as local time and text ending in Z as UTC, so a test that depends on
// the zone must set it before calling this. Unreadable text fails the test with the text itself
// and gives the default time point, so the empty optional is never read.
WallClock::TimePoint At(const char* iso) {
    const auto t = WallClock::ParseIso8601(iso);
    EXPECT_TRUE(t.has_value()) << iso;
    return t.value_or(WallClock::TimePoint{});
}

class DailyCalendarTest : public testing_support::GameTest {
protected:
    // The clock is fixed at a known morning, well away from midnight, so results don't depend on
    // the day or hour at which the tests run.
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_TRUE(engine::PrefsStore::Main().Open(Store()));
        CoinsManager::OnAwardCoins.Subscribe(this, &DailyCalendarTest::Awarded);
        WallClock::Set(At("2026-12-24T10:00"));
    }
    // The store closes after the base teardown, so it stays open for whatever that still does with
    // the scene.
    void TearDown() override {
        GameTest::TearDown();
        engine::PrefsStore::Main().Close();
    }
    std::filesystem::path Store() const { return dataDir->Path() / "prefs.sqlite3"; }

    // A calendar with its window of seven day buttons, the game side with one controlled button
    // and one marker, and the one-press claim.
    struct Parts {
        DailyCalendar* calendar = nullptr;
        DailyRewardsScripts* scripts = nullptr;
        UniversalClaimButton* claim = nullptr;
        engine::GameObject* controlled = nullptr;
        engine::GameObject* marker = nullptr;
    };
    // Wires the three sides of the calendar: the day buttons point back to it, the claim button
    // finds them through their container, and the game side holds the calendar with the objects it
    // hides or lights. It can be called more than once in a test; state then comes from the store,
    // which the calendars share.
    Parts Build() {
        Parts p;
        engine::GameObject& root = scene->CreateGameObject("Calendar");
        root.AddComponent<engine::Canvas>();
        engine::GameObject& window = scene->CreateGameObject("Window", &root.transform());
        engine::GameObject& days = scene->CreateGameObject("Days", &window.transform());
        auto& calendar = root.AddComponent<DailyCalendar>();
        calendar.rewards = kWeek;
        calendar.window = &window;
        calendar.availableDaySprite = engine::SpriteLibrary::Get("Button");
        calendar.claimedDaySprite = engine::SpriteLibrary::Get("Panel");
        calendar.lockedDaySprite = engine::SpriteLibrary::Get("Panel");
        calendar.availableDayColor = engine::Color(0.4f, 0.8f, 0.5f, 1.0f);
        calendar.claimedDayColor = engine::Color(0.9f, 0.9f, 0.9f, 1.0f);
        // Day numbers start at 1, unlike the rewards' indices, and the days are added in order, so
        // days[i - 1] is day i.
        for (int i = 1; i <= 7; ++i) {
            engine::GameObject& b = scene->CreateGameObject("Day" + std::to_string(i), &days.transform());
            auto& image = b.AddComponent<engine::Image>();
            b.AddComponent<engine::Button>();
            auto& day = b.AddComponent<DailyCalendarDay>();
            day.dayNumber = i;
            day.calendar = &calendar;
            day.background = &image;
            calendar.days.push_back(&day);
        }
        // The window is hidden before the first step, so the game starts with the calendar closed
        // and the controlled button visible.
        window.SetActive(false);
        p.calendar = &calendar;
        p.claim = &scene->CreateGameObject("Claim").AddComponent<UniversalClaimButton>();
        p.claim->buttonsContainerTransfrom = &days;
        p.controlled = &scene->CreateGameObject("Play");
        p.marker = &scene->CreateGameObject("Marker");
        auto& scripts = root.AddComponent<DailyRewardsScripts>();
        scripts.calendar = &calendar;
        scripts.UIButtonsToControl = {p.controlled};
        scripts.newDailyRewardIcons = {p.marker};
        p.scripts = &scripts;
        // The first step comes last, when every reference is set; after it the marker already
        // tells whether a day is waiting.
        Step();
        return p;
    }
    // Opens the calendar, presses the one-press claim and closes it, as a player does.
    void ClaimOnce(const Parts& p) {
        p.scripts->ShowCalendar();
        p.claim->UniversalClaim();
        p.calendar->Close();
    }

    // The full set of arguments is kept, not just the coins, so a test can also check that a daily
    // reward comes without multiplier, boost or division.
    void Awarded(int coins, float needle, bool boost, bool divide) {
        awards.emplace_back(coins, needle, boost, divide);
    }
    std::vector<int> AwardedCoins() const {
        std::vector<int> out;
        for (const auto& a : awards) {
            out.push_back(std::get<0>(a));
        }
        return out;
    }
    std::vector<std::tuple<int, float, bool, bool>> awards;
};

} // namespace

// The next day waits for the next local date, not for 24 hours: (local time UTC + 3 h).
TEST_F(DailyCalendarTest, NextDayWaitsForTheNextLocalDate) {
    // In this zone notation a minus sign means east of Greenwich, so XST-3 is three hours ahead of
    // UTC. Thus 20:50Z is 23:50 local and 21:05Z is 00:05 on the next date, although the UTC date
    // is the same. The zone must be set before the times are parsed.
    const testing_support::ScopedTimeZone zone("XST-3");
    struct Case {
        const char* claim;
        const char* later;
        bool claimable;
    };
    const Case cases[] = {
        {"2026-12-24T23:50", "2026-12-25T00:05", true},    // 15 minutes, across midnight
        {"2026-12-24T00:05", "2026-12-24T23:55", false},   // almost a day, the same date
        {"2026-12-24T20:50Z", "2026-12-24T21:05Z", true},  // the same UTC date, a new local one
        {"2026-12-24T02:00Z", "2026-12-24T20:30Z", false}, // a new hour in UTC terms, the same local date
        {"2026-12-31T12:00", "2027-01-01T00:00", true},    // across the year
    };
    for (const Case& c : cases) {
        // Without this the claim of the previous case would still be stored and day 1 would be
        // refused.
        ASSERT_TRUE(engine::PrefsStore::Main().DeleteKey(PlayerData::Keys::DailyRewards));
        WallClock::Set(At(c.claim));
        const Parts p = Build();
        ASSERT_TRUE(p.calendar->ClaimDay(1)) << c.claim;
        // At the moment of the claim the wait must have begun; otherwise a calendar that never
        // waits would pass the cases that expect true.
        EXPECT_FALSE(p.calendar->WaitingTimeExpired()) << c.claim;
        WallClock::Set(At(c.later));
        EXPECT_EQ(p.calendar->WaitingTimeExpired(), c.claimable) << c.claim << " -> " << c.later;
        EXPECT_EQ(p.calendar->ClaimDay(2), c.claimable) << c.claim << " -> " << c.later;
    }
}

TEST_F(DailyCalendarTest, ClockSetBackGivesNoSecondClaimAndTheWaitResumesFromTheStoredClaim) {
    const Parts p = Build();
    ClaimOnce(p);
    // The stored text is kept to show that refused claims write nothing. A rewrite with the
    // earlier clock time would move the wait and open a second claim on a date already used.
    const std::string stored = engine::PrefsStore::Main().GetString(PlayerData::Keys::DailyRewards, "");
    // Two times lie before the claim, one days earlier and one an hour earlier on the same date;
    // the third is later but still on the claim's date.
    for (const char* back : {"2026-12-20T10:00", "2026-12-24T09:00", "2026-12-24T23:59"}) {
        WallClock::Set(At(back));
        p.scripts->CheckForNewReward();
        EXPECT_FALSE(p.marker->ActiveSelf()) << back;
        ClaimOnce(p);
        // Day 1 is already claimed and day 2 not yet due, so both are refused when asked for
        // directly, past the window and its button.
        EXPECT_FALSE(p.calendar->ClaimDay(1)) << back;
        EXPECT_FALSE(p.calendar->ClaimDay(2)) << back;
    }
    EXPECT_EQ(AwardedCoins(), (std::vector<int>{50}));
    EXPECT_EQ(engine::PrefsStore::Main().GetString(PlayerData::Keys::DailyRewards, ""), stored);
    // The first minute of the date after the stored claim is enough, wherever the clock stood in
    // between.
    WallClock::Set(At("2026-12-25T00:00"));
    ClaimOnce(p);
    EXPECT_EQ(AwardedCoins(), (std::vector<int>{50, 75}));
}

TEST_F(DailyCalendarTest, ClockSetForwardByWeeksGivesOneClaim) {
    const Parts p = Build();
    ClaimOnce(p);
    // Three weeks would cover 21 claims if missed days added up. The first press takes day 2 and
    // stores the new date, so the other four find nothing. The gap doesn't send the player back to
    // day 1 either.
    WallClock::Advance(std::chrono::hours(24 * 21));
    for (int press = 0; press < 5; ++press) {
        ClaimOnce(p);
    }
    EXPECT_FALSE(p.calendar->ClaimDay(3));
    EXPECT_EQ(AwardedCoins(), (std::vector<int>{50, 75}));
    EXPECT_EQ(p.calendar->SavedDay(), 2);
}

// One claim a day pays the week's rewards in order, unchanged and as non-level awards, then a new
// round starts at day 1.
TEST_F(DailyCalendarTest, AWeekPaysItsRewardsInOrderThenStartsOver) {
    const Parts p = Build();
    // Eight claims are one more than the week, so the last one shows the start of the new round.
    for (int day = 0; day < 8; ++day) {
        ClaimOnce(p);
        WallClock::Advance(std::chrono::hours(24));
    }
    // The expected list is the seven rewards followed by the first one again: 50 to 600, then 50.
    std::vector<int> expected = kWeek;
    expected.push_back(kWeek[0]);
    EXPECT_EQ(AwardedCoins(), expected);
    for (const auto& [coins, needle, boost, divide] : awards) {
        EXPECT_EQ(needle, 1.0f);
        EXPECT_FALSE(boost);
        EXPECT_FALSE(divide); // not a level award: it never leads to the next level
    }
    EXPECT_EQ(RunStats::dailyClaims, 8);
    // After the eighth claim progress counts the new round, 1 of 7, while RunStats counts all
    // eight claims.
    EXPECT_EQ(p.scripts->ReturnCurrentDailies(), 1.0f);
    EXPECT_EQ(p.scripts->ReturnTotalDailies(), 7.0f);
}

TEST_F(DailyCalendarTest, ClaimsSurviveARestart) {
    {
        const Parts p = Build();
        ClaimOnce(p);
        WallClock::Advance(std::chrono::hours(24));
        ClaimOnce(p);
    }
    // Closing and reopening the file means that the new calendar can rely only on what was really
    // saved.
    engine::PrefsStore::Main().Close();
    ASSERT_TRUE(engine::PrefsStore::Main().Open(Store()));
    auto& again = scene->CreateGameObject("Restarted").AddComponent<DailyCalendar>();
    again.rewards = kWeek;
    // The new calendar has had no step, so SavedDay() has to read the store when asked. The second
    // claim was made on the current date, hence the wait; a day later day 3 is next.
    EXPECT_EQ(again.SavedDay(), 2);
    EXPECT_FALSE(again.WaitingTimeExpired());
    WallClock::Advance(std::chrono::hours(24));
    EXPECT_TRUE(again.WaitingTimeExpired());
    EXPECT_EQ(again.NextDay(), 3);
    // The development reset empties the store under the running game: the calendar starts afresh.
    ASSERT_TRUE(engine::PrefsStore::Main().DeleteAll());
    // The same object answers 0 right after the store is emptied, so a state remembered from an
    // earlier call would fail here.
    EXPECT_EQ(again.SavedDay(), 0);
}

TEST_F(DailyCalendarTest, DamagedStoredStateReadsAsAFreshCalendarWithAWarning) {
    // A state is two numbers with one space between them. The cases cover a missing second number,
    // a day outside 1 to 7, a negative second number, trailing characters, a double space and a
    // number too large for an int. All must be refused as a whole: taking the 3 from a
    // half-readable state would hand out the wrong day.
    for (const char* damaged : {"", "garbage", "3", "8 1798106400", "-1 1798106400", "3 -1", "0 1798106400",
                                "3 1798106400x", "3  1798106400", "99999999999999 1"}) {
        ASSERT_TRUE(engine::PrefsStore::Main().SetString(PlayerData::Keys::DailyRewards, damaged));
        auto& calendar = scene->CreateGameObject("Calendar").AddComponent<DailyCalendar>();
        calendar.rewards = kWeek;
        EXPECT_EQ(calendar.SavedDay(), 0) << damaged;
        EXPECT_TRUE(calendar.WaitingTimeExpired()) << damaged;
        EXPECT_TRUE(log->Contains(engine::LogLevel::Warning,
                                  fmt::format("DailyRewards \"{}\" cannot be read", damaged)))
            << damaged;
        // A claim has to work from the damaged state and replace it with a readable one; otherwise
        // the warning would return at each start and the player could not go on.
        EXPECT_TRUE(calendar.ClaimDay(1)) << damaged;
        EXPECT_EQ(DailyCalendar::ParseState(
                      engine::PrefsStore::Main().GetString(PlayerData::Keys::DailyRewards, ""), 7)
                      ->daysClaimed,
                  1);
    }
    // A wrong type under the key is no state either.
    ASSERT_TRUE(engine::PrefsStore::Main().SetInt(PlayerData::Keys::DailyRewards, 4));
    auto& calendar = scene->CreateGameObject("Calendar").AddComponent<DailyCalendar>();
    calendar.rewards = kWeek;
    EXPECT_EQ(calendar.SavedDay(), 0);
}

TEST_F(DailyCalendarTest, OpenCalendarHidesTheControlledButtonsUntilItCloses) {
    const Parts p = Build();
    // The local counter is called through a static event that outlives this test body, so it is
    // unsubscribed at the end. The checks in between use EXPECT, which goes on after a failure, so
    // that line is still reached.
    int closed = 0;
    struct Counter {
        int* n;
        void Closed() { ++*n; }
    } counter{&closed};
    DailyRewardsScripts::OnDailyRewardClosed.Subscribe(&counter, &Counter::Closed);
    EXPECT_TRUE(p.controlled->ActiveSelf());
    p.scripts->ShowCalendar();
    EXPECT_TRUE(p.calendar->IsShown());
    // Only the controlled object disappears with the opening; Close() brings it back and raises
    // the notice before it returns, so no step is needed.
    EXPECT_FALSE(p.controlled->ActiveSelf());
    p.calendar->Close();
    EXPECT_FALSE(p.calendar->IsShown());
    EXPECT_TRUE(p.controlled->ActiveSelf());
    EXPECT_EQ(closed, 1);
    p.calendar->Close(); // already closed: no second notice
    EXPECT_EQ(closed, 1);
    DailyRewardsScripts::OnDailyRewardClosed.Unsubscribe(&counter, &Counter::Closed);
}

TEST_F(DailyCalendarTest, MarkersFollowTheWaitWithinASecond) {
    const Parts p = Build();
    EXPECT_TRUE(p.marker->ActiveSelf()); // a new player has day 1 waiting
    ClaimOnce(p);
    EXPECT_FALSE(p.marker->ActiveSelf());
    WallClock::Set(At("2026-12-25T00:00"));
    // Setting the clock raises no event, so the marker changes only when the game side looks
    // again. 1.05 s is just over one such interval; after a claim, by contrast, the marker goes
    // out at once.
    StepSeconds(1.05);
    EXPECT_TRUE(p.marker->ActiveSelf());
}

// The open window counts down to the next local midnight after the claim, once a second, and
// offers the day when it comes; a clock set back counts the longer wait.
TEST_F(DailyCalendarTest, TheOpenWindowCountsDownToTheNextDay) {
    const testing_support::ScopedTimeZone zone("XST-3");
    WallClock::Set(At("2026-12-24T10:00"));
    const Parts p = Build();
    auto& status = p.calendar->window.Get()->AddComponent<engine::Text>();
    // The text is connected after the first step, so the calendar has to take it up when the
    // window opens and at the later updates.
    p.calendar->statusText = &status;
    ClaimOnce(p);
    p.scripts->ShowCalendar();
    struct Case {
        const char* now;
        const char* text;
    };
    // The target is 00:00 on the 25th, and the two largest units that fit are shown. From 10:00 on
    // the 24th that is 14h 00m; from 23:47:55 it is 12m 05s; from 10:00 on the 20th it is 4 days
    // and 14 hours.
    const Case cases[] = {
        {"2026-12-24T10:00", "Day 2 in 14h 00m"},         {"2026-12-24T23:47:55", "Day 2 in 12m 05s"},
        {"2026-12-24T23:59:59", "Day 2 in 0m 01s"},       {"2026-12-20T10:00", "Day 2 in 4d 14h"},
        {"2026-12-25T00:00", "Day 2 is ready to claim!"},
    };
    for (const Case& c : cases) {
        WallClock::Set(At(c.now));
        // Game time moves past the next update while the set clock stands still, so the text
        // matches the case's time exactly, even one second before midnight.
        StepSeconds(1.05);
        EXPECT_EQ(status.text, c.text) << c.now;
    }
}

TEST(DailyCalendarRules, RewardListsMustBeAWeekWithoutNegativeRewards) {
    struct Case {
        std::vector<int> rewards;
        const char* message; // nullptr: accepted
    };
    // A week of zeros is allowed, since only negative rewards are refused. The index in the last
    // message starts at 0: rewards[2] is the third day.
    const Case cases[] = {
        {kWeek, nullptr},
        {{0, 0, 0, 0, 0, 0, 0}, nullptr},
        {{}, "dailyRewards.rewards is empty"},
        {{50, 75, 100, 150, 200, 300}, "dailyRewards.rewards has 6 days; the calendar has 7"},
        {{1, 2, 3, 4, 5, 6, 7, 8}, "dailyRewards.rewards has 8 days; the calendar has 7"},
        {{50, 75, -100, 150, 200, 300, 600}, "dailyRewards.rewards[2] is -100; a reward cannot be negative"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(DailyCalendar::CheckRewards(c.rewards, "dailyRewards.rewards", why), c.message == nullptr);
        if (c.message != nullptr) {
            // Only a part of the message has to match, so wording around it may change as long as
            // the list's name and the wrong value stay.
            EXPECT_NE(why.find(c.message), std::string::npos) << why;
        }
    }
}

TEST(PercentText, RoundsTheShareToAWholeNumber) {
    struct Case {
        float part, whole;
        const char* text;
    };
    // 1/8 is 12.5 and gives 13%, so halves go up. A whole of 0 gives 0% instead of a division by
    // zero.
    const Case cases[] = {{1, 9, "11%"}, {0, 7, "0%"},  {3, 7, "43%"}, {7, 7, "100%"},
                          {2, 3, "67%"}, {1, 8, "13%"}, {5, 0, "0%"}};
    for (const Case& c : cases) {
        EXPECT_EQ(PercentText(c.part, c.whole), c.text) << c.part << "/" << c.whole;
    }
}

TEST_F(DailyCalendarTest, PercentagesShowProgressAtTheEndOfTheFrame) {
    const Parts p = Build();
    engine::GameObject& label = scene->CreateGameObject("DailyPercent");
    auto& text = label.AddComponent<engine::Text>();
    auto& daily = label.AddComponent<DisplayDailyRewardsPercentage>();
    daily.dailyRewards = p.scripts;
    Step();
    EXPECT_EQ(text.text, "0%");
    ClaimOnce(p);
    // This scene has no CoinsManager, so the test raises the notice itself that normally follows a
    // fly-up.
    CoinsManager::OnCoinsCollected.Raise(); // the claim's coins are counted
    EXPECT_EQ(text.text, "0%");             // not before the end of the frame
    Step();
    // One day of seven is 14.3 percent, rounded to 14%.
    EXPECT_EQ(text.text, "14%");

    // Without a calendar the text keeps what it showed.
    p.scripts->calendar.Reset();
    CoinsManager::OnCoinsCollected.Raise();
    Step();
    EXPECT_EQ(text.text, "14%");

    // The purchase percentages read their counts through their sources once connected.
    engine::GameObject& shop = scene->CreateGameObject("ShopPercent");
    auto& shopText = shop.AddComponent<engine::Text>();
    // The dash can't come from the percentage code, so finding it after the step shows that an
    // unconnected display leaves the text alone.
    shopText.text = "-";
    auto& shopPercent = shop.AddComponent<DisplayShopPurchases>();
    Step();
    EXPECT_EQ(shopText.text, "-");
    shopPercent.unlockedItems = [] { return 1.0f; };
    shopPercent.totalItems = [] { return 9.0f; };
    // Connecting the two sources raises no event, so the refresh is asked for here; 1 of 9 then
    // gives 11% after the step.
    shopPercent.SetText();
    Step();
    EXPECT_EQ(shopText.text, "11%");
}
