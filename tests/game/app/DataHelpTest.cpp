/*
 * Checks a typed value kept in the store: reads that fall back to a default, writes that are
 * flushed before listeners run, sums that stop at the int limits, and payments that go through
 * whole or change nothing. The wrappers reach the store by key, so an entry written straight to
 * the store can be read through a wrapper with that key. Listeners are bound to label objects,
 * which read the value back when they are called; what they record therefore shows whether the new
 * value was already readable at that moment.
 */
#include "game/app/DataHelp.h"

#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/RuntimeTest.h"

namespace {

// A view that shows a value and counts its refreshes, as the HUD does with the diamond count.
struct Label {
    // Only the address is kept, so the source has to be alive at each Refresh. The tests declare
    // it before its labels.
    explicit Label(const DataHelp& source) : data(&source) {}
    void Refresh() {
        ++refreshes;
        // Reads the value back rather than being handed it, so an announcement sent before the
        // write would record the old number here.
        seen.push_back(data->GetInt());
    }
    const DataHelp* data;
    int refreshes = 0;
    std::vector<int> seen;
};

class DataHelpTest : public test::RuntimeTest {
protected:
    engine::Store& Store() { return Rt().GetStore(); }
};

TEST_F(DataHelpTest, ReadsFallBackToTheirOwnDefaults) {
    DataHelp number("n", 7);
    DataHelp ratio("r", 0.25f);
    DataHelp name("s", "anon");
    DataHelp bare("b", DataHelp::Type::Float);

    EXPECT_EQ(number.type, DataHelp::Type::Int);
    EXPECT_EQ(ratio.type, DataHelp::Type::Float);
    EXPECT_EQ(name.type, DataHelp::Type::String);
    EXPECT_EQ(bare.type, DataHelp::Type::Float);
    EXPECT_EQ(number.value, "n");

    EXPECT_EQ(number.GetInt(), 7);
    // A read of another type does not convert the default: the 7 belongs to the int read, so the
    // float read gives 0 and the string read gives empty text.
    EXPECT_EQ(number.GetFloat(), 0.0f);
    EXPECT_EQ(number.GetString(), "");
    EXPECT_EQ(ratio.GetFloat(), 0.25f);
    EXPECT_EQ(ratio.GetInt(), 0);
    EXPECT_EQ(name.GetString(), "anon");
    // Built from a type alone, with no default of its own, so the missing key reads as zero.
    EXPECT_EQ(bare.GetFloat(), 0.0f);
    // Reading hands the default out without storing it, so the key is still absent after the three
    // reads above.
    EXPECT_FALSE(Store().HasKey("n"));
}

TEST_F(DataHelpTest, GetValueFollowsTheKind) {
    Store().SetInt("k", 12);
    Store().SetFloat("f", 2.5f);
    Store().SetString("t", "hello");
    // GetValue turns the value into text by the wrapper's type. The key "missing" is not in the
    // store, so those rows show the default, and 0.1f must come out as 0.1 without its binary
    // tail. The last row has a type outside the listed kinds and gives empty text, although "k"
    // holds 12.
    const struct {
        const char* name;
        DataHelp data;
        std::string shown;
    } cases[] = {
        {"int", DataHelp("k", DataHelp::Type::Int), "12"},
        {"int default", DataHelp("missing", 0), "0"},
        {"negative int default", DataHelp("missing", -3), "-3"},
        {"float", DataHelp("f", DataHelp::Type::Float), "2.5"},
        {"float default", DataHelp("missing", 0.1f), "0.1"},
        {"text", DataHelp("t", DataHelp::Type::String), "hello"},
        {"text default", DataHelp("missing", "none"), "none"},
        {"unknown kind", DataHelp("k", static_cast<DataHelp::Type>(9)), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.data.GetValue(), c.shown);
    }
}

TEST_F(DataHelpTest, EveryWriteIsFlushedAndThenAnnounced) {
    DataHelp count("count", 0);
    Label label(count);
    count.AddAction(ED_Void::Of(&label, &Label::Refresh));

    count.SetValue(4);
    // Nothing is pending straight after the call, so SetValue flushes by itself and does not leave
    // the write for a later save.
    EXPECT_EQ(Store().PendingCount(), 0u);
    EXPECT_EQ(Store().KindOf("count"), engine::Store::Kind::Int);
    count.AddValue(3);
    // SetValue records 4 and AddValue records 4 + 3 = 7: one announcement per write, each made
    // once the new value can be read.
    EXPECT_EQ(label.seen, (std::vector<int>{4, 7}));

    DataHelp share("share", 0.0f);
    // The label still reads count, not share, so from here on only its call counter matters.
    share.AddAction(ED_Void::Of(&label, &Label::Refresh));
    share.SetValue(1.5f);
    share.AddValue(0.25f);
    // 1.5, 0.25 and their sum are exact in binary, so comparing for equality is reliable.
    EXPECT_EQ(share.GetFloat(), 1.75f);
    EXPECT_EQ(Store().KindOf("share"), engine::Store::Kind::Float);

    DataHelp title("title", "");
    title.AddAction(ED_Void::Of(&label, &Label::Refresh));
    title.SetValue("pro");
    EXPECT_EQ(title.GetString(), "pro");
    EXPECT_EQ(Store().KindOf("title"), engine::Store::Kind::String);
    EXPECT_EQ(Store().PendingCount(), 0u);
    // Two calls came from count, two from share and one from title.
    EXPECT_EQ(label.refreshes, 5);
}

TEST_F(DataHelpTest, AddValueSaturatesInsteadOfWrapping) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    // The first sum would pass the upper limit by 4 and stops at kMax; the second would pass the
    // lower limit by 4 and stops at kMin. The third, 10 - 15 = -5, shows that a result below zero
    // is kept as it is.
    const struct {
        int start, delta, expected;
    } cases[] = {{kMax - 1, 5, kMax}, {kMin + 1, -5, kMin}, {10, -15, -5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.delta));
        DataHelp data("d", 0);
        // All rows use the same key, so each one first overwrites what the row before it left in
        // the store.
        data.SetValue(c.start);
        data.AddValue(c.delta);
        EXPECT_EQ(data.GetInt(), c.expected);
    }
}

TEST_F(DataHelpTest, CostPaysOnlyWhatIsThere) {
    // A payment needs value >= cost. A refused one leaves the value alone, calls the failure
    // callback once and refreshes nobody; an accepted one announces itself even when the cost is
    // 0, hence the single refresh in the last row.
    const struct {
        const char* name;
        int value, cost;
        bool paid;
        int left, failures, refreshes;
    } cases[] = {
        {"the whole value", 5, 5, true, 0, 0, 1},
        {"less than the value", 5, 2, true, 3, 0, 1},
        {"more than the value", 5, 6, false, 5, 1, 0},
        {"nothing", 0, 0, true, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataHelp diamonds("diamonds", 0);
        // Set before the label is registered, so that refreshes counts the payment alone.
        diamonds.SetValue(c.value);
        Label label(diamonds);
        diamonds.AddAction(ED_Void::Of(&label, &Label::Refresh));
        int failures = 0;
        // Asked before Cost, which changes the answer: once 5 of 5 is paid, 0 is left and 5 would
        // no longer be affordable.
        EXPECT_EQ(diamonds.IsEnough(c.cost), c.paid);
        EXPECT_EQ(diamonds.Cost(c.cost, [&failures] { ++failures; }), c.paid);
        EXPECT_EQ(diamonds.GetInt(), c.left);
        EXPECT_EQ(failures, c.failures);
        EXPECT_EQ(label.refreshes, c.refreshes);
    }
}

TEST_F(DataHelpTest, FloatCostAndCostWithoutACallback) {
    DataHelp energy("energy", 0.0f);
    energy.SetValue(1.5f);
    EXPECT_TRUE(energy.IsEnough(1.5f));
    EXPECT_FALSE(energy.IsEnough(1.75f));
    // Without a callback a refusal is reported by the return value alone, and the 1.5 stays.
    EXPECT_FALSE(energy.Cost(2.0f));
    EXPECT_EQ(energy.GetFloat(), 1.5f);
    EXPECT_TRUE(energy.Cost(0.5f));
    EXPECT_EQ(energy.GetFloat(), 1.0f);

    DataHelp coins("coins", 3);
    EXPECT_FALSE(coins.Cost(4));
    // The 3 was only a default, and the refused payment wrote nothing, so no entry came into
    // being.
    EXPECT_FALSE(Store().HasKey("coins"));
}

TEST_F(DataHelpTest, ListenersAreAddedAndRemovedByMethodAndReceiver) {
    DataHelp diamond("diamond", 0);
    Label hud(diamond), shop(diamond);
    diamond.AddAction(ED_Void::Of(&hud, &Label::Refresh));
    // Registering an equal listener again adds a second entry, so one write calls hud twice.
    diamond.AddAction(ED_Void::Of(&hud, &Label::Refresh));
    diamond.AddAction(ED_Void::Of(&shop, &Label::Refresh));
    diamond.SetValue(1);
    EXPECT_EQ(hud.refreshes, 2);
    EXPECT_EQ(shop.refreshes, 1);

    // Made anew, as a closing view does: one call removes one registration.
    diamond.RemoveAction(ED_Void::Of(&hud, &Label::Refresh));
    diamond.SetValue(2);
    EXPECT_EQ(hud.refreshes, 3);
    EXPECT_EQ(shop.refreshes, 2);

    // Same method on another receiver, or another listener altogether: nothing is removed.
    Label other(diamond);
    diamond.RemoveAction(ED_Void::Of(&other, &Label::Refresh));
    diamond.RemoveAction([] {});
    // What remains is the second hud entry and the one for shop.
    EXPECT_EQ(diamond.list.size(), 2u);

    diamond.RemoveAction(ED_Void::Of(&hud, &Label::Refresh));
    diamond.RemoveAction(ED_Void::Of(&shop, &Label::Refresh));
    diamond.SetValue(3);
    EXPECT_TRUE(diamond.list.empty());
    EXPECT_EQ(hud.refreshes, 3);
    EXPECT_EQ(shop.refreshes, 2);
}

TEST_F(DataHelpTest, NowActionCallsOnlyTheNewListenerAtOnce) {
    DataHelp diamond("diamond", 0);
    diamond.SetValue(9);
    Label first(diamond), second(diamond);
    diamond.AddAction(ED_Void::Of(&first, &Label::Refresh));
    // With true, the new listener is called during AddAction and sees the stored 9. The one
    // registered before it is not disturbed.
    diamond.AddAction(ED_Void::Of(&second, &Label::Refresh), true);
    EXPECT_EQ(first.refreshes, 0);
    EXPECT_EQ(second.seen, std::vector<int>{9});
    diamond.AddAction(ED_Void::Of(&first, &Label::Refresh), false);
    EXPECT_EQ(first.refreshes, 0);
}

TEST_F(DataHelpTest, ListenerMayRemoveListenersWhileBeingNotified) {
    DataHelp diamond("diamond", 0);
    Label later(diamond);
    std::vector<std::string> calls;
    // Declared before it is assigned so that the lambda can refer to its own delegate. The list
    // holds a copy, and RemoveAction finds it because copies of one delegate compare equal.
    ED_Void closing;
    closing = [&] {
        calls.push_back("closing");
        diamond.RemoveAction(closing);
        diamond.RemoveAction(ED_Void::Of(&later, &Label::Refresh));
    };
    diamond.AddAction(closing);
    diamond.AddAction(ED_Void::Of(&later, &Label::Refresh));

    // closing runs first and takes both entries out of the list while the notification is still
    // going through its listeners.
    diamond.SetValue(1);
    EXPECT_EQ(calls, std::vector<std::string>{"closing"});
    // The notification under way still reaches everyone it started with; the next one nobody.
    EXPECT_EQ(later.refreshes, 1);
    EXPECT_TRUE(diamond.list.empty());
    diamond.SetValue(2);
    EXPECT_EQ(later.refreshes, 1);
}

}  // namespace
