/*
 * Works out once, in the constructor, which lamps keep a row and which group each such row stands
 * for; the queries then only read those tables. A change of groups or of collapsed names therefore
 * means building a new object, which also ends the life of the group pointers handed out by the
 * old one.
 */
#include "editor/grid_row_groups.h"

#include <utility>

namespace editor {

RowGroups::RowGroups(std::vector<LampGroup> groups, const std::set<std::string>& collapsed)
    : groups_(std::move(groups)) {
  rowOf_.fill(-1);
  for (std::size_t g = 0; g < groups_.size(); ++g) {
    const LampGroup& group = groups_[g];
    if (collapsed.count(group.name) == 0 || group.lamps.empty()) continue;
    collapsed_.insert(group.name);
    // When two collapsed groups begin with the same lamp, the earlier group gets the row.
    if (rowOf_[static_cast<std::size_t>(group.lamps.front())] < 0) {
      rowOf_[static_cast<std::size_t>(group.lamps.front())] = static_cast<int>(g);
    }
    for (std::size_t k = 1; k < group.lamps.size(); ++k) hidden_.set(static_cast<std::size_t>(group.lamps[k]));
  }
  // Runs after all groups, since a later one may hide an earlier one's row: with {1, 2} and {5, 1}
  // collapsed, lamp 1 is hidden by the second and shown again here.
  for (int lamp = 0; lamp < kLamps; ++lamp) {
    if (rowOf_[static_cast<std::size_t>(lamp)] >= 0) hidden_.reset(static_cast<std::size_t>(lamp));
  }
}

bool RowGroups::collapsed(const std::string& name) const { return collapsed_.count(name) != 0; }

const LampGroup* RowGroups::rowGroup(int lamp) const {
  if (lamp < 0 || lamp >= kLamps) return nullptr;
  const int g = rowOf_[static_cast<std::size_t>(lamp)];
  return g < 0 ? nullptr : &groups_[static_cast<std::size_t>(g)];
}

std::vector<const LampGroup*> RowGroups::holding(int lamp) const {
  std::vector<const LampGroup*> found;
  for (const LampGroup& group : groups_) {
    for (const int member : group.lamps) {
      if (member == lamp) found.push_back(&group);
    }
  }
  return found;
}

void RowGroups::combine(Lamps& lamps) const {
  if (collapsed_.empty()) return;
  for (int lamp = 0; lamp < kLamps; ++lamp) {
    const LampGroup* group = rowGroup(lamp);
    if (group == nullptr || lamps[static_cast<std::size_t>(lamp)] != 0) continue;
    for (const int member : group->lamps) {
      if (lamps[static_cast<std::size_t>(member)] != 0) {
        lamps[static_cast<std::size_t>(lamp)] = 1;
        break;
      }
    }
  }
}

int RowGroups::shownFrom(int lamp, int step) const {
  for (int at = lamp; at >= 0 && at < kLamps; at += step) {
    if (shown(at)) return at;
  }
  return lamp;
}

}  // namespace editor
