// Lamp groups as the grid's rows: which lamps a collapsed group hides, how
// its row shows them, and where the remaining rows then lie.
#include <gtest/gtest.h>

#include <bitset>
#include <set>
#include <string>
#include <vector>

#include "editor/grid_geometry.h"
#include "editor/grid_row_groups.h"

namespace editor {
namespace {

const std::vector<LampGroup> kGroups = {
    {"porch", {1, 2, 3, 8}},
    {"roof", {8, 9, 10}},      // shares lamp 9 (from 1) with the porch
    {"all blue", {15, 16, 17, 18, 19, 20, 21, 22, 23}},  // lamps 17 to 24 a whole block
};

TEST(RowGroups, ACollapsedGroupKeepsItsFirstRowWhichShowsAnyOfItsLampsLit) {
  const RowGroups rows(kGroups, {"porch", "roof", "gone"});
  EXPECT_TRUE(rows.collapsed("porch"));
  EXPECT_FALSE(rows.collapsed("gone")) << "a name the show has no group of collapses nothing";
  std::string hidden;
  for (int lamp = 0; lamp < 12; ++lamp) hidden.push_back(rows.shown(lamp) ? '.' : 'h');
  // Lamp 8 (from 0) is the roof's row though the porch holds it.
  EXPECT_EQ(hidden, "..hh.....hh.");
  ASSERT_NE(rows.rowGroup(1), nullptr);
  EXPECT_EQ(rows.rowGroup(1)->name, "porch");
  EXPECT_EQ(rows.rowGroup(8)->name, "roof");
  EXPECT_EQ(rows.rowGroup(2), nullptr);
  EXPECT_EQ(rows.holding(8).size(), 2u);

  Lamps lamps{};
  lamps[3] = 1;   // a hidden lamp of the porch
  lamps[10] = 5;  // a weight digit in the roof
  rows.combine(lamps);
  EXPECT_EQ(lamps[1], 1);
  EXPECT_EQ(lamps[8], 1);
  EXPECT_EQ(lamps[3], 1) << "the lamps themselves are left as they are";
  EXPECT_EQ(lamps[15], 0);

  EXPECT_EQ(rows.shownFrom(2, 1), 4);
  EXPECT_EQ(rows.shownFrom(3, -1), 1);
  EXPECT_EQ(rows.shownFrom(95, 1), 95);
}

TEST(RowGroups, HiddenRowsTakeNoRoomAndTheRestAreFoundWhereTheyLie) {
  for (const std::set<std::string>& collapsed :
       std::vector<std::set<std::string>>{{}, {"porch"}, {"porch", "roof", "all blue"}}) {
    SCOPED_TRACE(collapsed.size());
    const RowGroups groups(kGroups, collapsed);
    const LampRows rows(10, groups.hidden());
    int shown = 0;
    for (int lamp = 0; lamp < kLamps; ++lamp) {
      if (!groups.shown(lamp)) continue;
      ++shown;
      EXPECT_EQ(rows.lampAt(rows.top(lamp)), lamp);
      EXPECT_EQ(rows.lampAt(rows.top(lamp) + 9), lamp);
      EXPECT_EQ(rows.nearestLamp(rows.top(lamp) + 5), lamp);
    }
    for (int y = 0; y < rows.height(); ++y) {
      const std::optional<int> lamp = rows.lampAt(y);
      if (lamp) {
        EXPECT_TRUE(groups.shown(*lamp)) << y;
      }
    }
    // With lamps 17 to 24 all hidden, the gap after their block goes too.
    const int gaps = LampRows(10).height() - kLamps * 10 - (collapsed.count("all blue") ? LampRows::kThinGap : 0);
    EXPECT_EQ(rows.height(), shown * 10 + gaps);
    if (collapsed.empty()) {
      for (int lamp = 0; lamp < kLamps; ++lamp) EXPECT_EQ(rows.top(lamp), LampRows(10).top(lamp));
    }
    EXPECT_GE(LampRows::Fitting(1000, groups.hidden()).rowHeight(), LampRows::Fitting(1000).rowHeight());
  }
}

}  // namespace
}  // namespace editor
