#pragma once
// Lamp groups as the grid's row groups. A collapsed group takes one row,
// its first lamp's: the row is labelled with the group's name and shows a
// lamp lit in a frame when any of the group's lamps is; the group's other
// lamps take no room. A lamp that is the first of one collapsed group keeps
// its row even when another collapsed group holds it.

#include <array>
#include <bitset>
#include <set>
#include <string>
#include <vector>

#include "editor/lamp_groups.h"
#include "editor/show_document.h"

namespace editor {

class RowGroups {
 public:
  RowGroups() { rowOf_.fill(-1); }
  RowGroups(std::vector<LampGroup> groups, const std::set<std::string>& collapsed);

  const std::vector<LampGroup>& groups() const { return groups_; }
  bool collapsed(const std::string& name) const;
  // The lamps that take no room.
  const std::bitset<kLamps>& hidden() const { return hidden_; }
  bool shown(int lamp) const { return !hidden_.test(static_cast<std::size_t>(lamp)); }
  // The collapsed group whose row the lamp is, or null.
  const LampGroup* rowGroup(int lamp) const;
  // The groups that hold the lamp, collapsed or not.
  std::vector<const LampGroup*> holding(int lamp) const;
  // The lamps as the rows show them: a collapsed group's row lit (1) when
  // any of its lamps is and its first lamp is dark.
  void combine(Lamps& lamps) const;
  // The nearest shown lamp from `lamp` going `step` (+1 or -1) lamps at a
  // time, `lamp` itself when it is shown; `lamp` when none is that way.
  int shownFrom(int lamp, int step) const;

 private:
  std::vector<LampGroup> groups_;
  std::set<std::string> collapsed_;
  std::bitset<kLamps> hidden_;
  std::array<int, kLamps> rowOf_{};
};

}  // namespace editor
