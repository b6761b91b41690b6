// Feeds arbitrary bytes to the show editor's document. Every file the
// player's parser accepts must open and save back byte for byte. Then a few
// edits read from the input's own bytes are made, one after another (some
// followed by taking the save as the new original): after each, the saved
// bytes must play, reopen as exactly the frames and lamp names the edits
// made, send what the document says they send, and be as long as the
// document said before the edit they could be at most, and as it says they
// are. Undoing every edit in turn must give back the input. Among the edits:
// frames split in pieces, as a flash splits them, and lamp groups set and
// taken away.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "editor/frame_text.h"
#include "editor/lamp_groups.h"
#include "editor/lamp_patterns.h"
#include "editor/show_document.h"
#include "sequence/sequence_parser.h"

namespace {

using editor::FrameContent;
using editor::ShowDocument;

const sequence::ParseOptions kOptions{"fuzz.seq", "."};

// Names the line of the check that failed, for the crash report.
void Check(bool condition, int line = __builtin_LINE()) {
  if (condition) return;
  std::fprintf(stderr, "check failed at edit_document_fuzzer.cpp:%d\n", line);
  std::abort();
}

// The input's bytes again, from the end, as the edits' choices.
class Choices {
 public:
  Choices(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  unsigned Next() { return size_ == 0 ? 0 : data_[(size_ - 1 - at_++ % size_)]; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

FrameContent MadeUp(Choices& choices) {
  FrameContent frame;
  frame.delayMs = static_cast<std::int32_t>(choices.Next() * 7);
  const unsigned pattern = choices.Next();
  for (int lamp = 0; lamp < editor::kLamps; ++lamp) frame.lamps[lamp] = (pattern >> (lamp % 8)) & 1U;
  return frame;
}

struct Model {
  std::vector<FrameContent> frames;
  std::map<int, std::string> names;
  std::vector<editor::LampGroup> groups;
};

Model ModelOf(const ShowDocument& document) {
  Model model{{}, document.lampNames(), document.lampGroups()};
  for (std::size_t i = 0; i < document.frameCount(); ++i) model.frames.push_back(document.frame(i));
  return model;
}

// The lamps the document shows for each frame send, written out again in
// the house form, what the player sends for it: weight digits as they
// stand, a short frame as its packet's bits.
void CheckLampsSendAsPlayed(const ShowDocument& document, const std::vector<sequence::EncodedFrame>& played) {
  for (std::size_t i = 0; i < document.frameCount() && i + 1 < played.size(); ++i) {
    auto parsed = sequence::ParseSequence(editor::HouseForm(document.frame(i)), kOptions);
    Check(std::holds_alternative<sequence::Sequence>(parsed));
    const auto& encoded = std::get<sequence::Sequence>(parsed).encoded;
    Check(encoded.size() == 2 && encoded[1].packet == played[i + 1].packet);
    Check(encoded[1].delayMs == played[i + 1].delayMs);
  }
}

// After an edit the document did not size beforehand: the rough bound it
// keeps holds the close one, and the close one what it saves.
void CheckSizeBounds(const ShowDocument& document) {
  const std::size_t rough = document.SavedSizeAfter(0, 0, {});
  const std::size_t close = document.SavedSizeAfter(0, 0, {}, 0);
  Check(document.Save().size() <= close && close <= rough);
}

void CheckSaved(const ShowDocument& document, const Model& model) {
  Check(ModelOf(document).frames == model.frames && document.lampNames() == model.names);
  Check(document.lampGroups() == model.groups);
  const std::string saved = document.Save();
  Check(document.SavedSize() == saved.size());
  Check(saved.size() <= document.SavedSizeAfter(0, 0, {}));
  auto parsed = sequence::ParseSequence(saved, kOptions);
  Check(std::holds_alternative<sequence::Sequence>(parsed));
  const auto& encoded = std::get<sequence::Sequence>(parsed).encoded;
  if (encoded.size() > 1) {
    Check(encoded.size() - 1 == document.frameCount());
    CheckLampsSendAsPlayed(document, encoded);
    for (std::size_t i = 0; i < document.frameCount(); ++i) {
      const sequence::EncodedFrame sent = document.encoded(i);
      Check(sent.delayMs == encoded[i + 1].delayMs && sent.packet == encoded[i + 1].packet);
    }
  }
  auto reopened = ShowDocument::Open(saved, kOptions);
  Check(std::holds_alternative<ShowDocument>(reopened));
  const Model again = ModelOf(std::get<ShowDocument>(reopened));
  Check(again.frames == model.frames && again.names == model.names && again.groups == model.groups);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  auto opened = ShowDocument::Open(bytes, kOptions);
  const bool accepted = std::holds_alternative<sequence::Sequence>(sequence::ParseSequence(bytes, kOptions));
  Check(accepted == std::holds_alternative<ShowDocument>(opened));
  if (!accepted) return 0;
  ShowDocument& document = std::get<ShowDocument>(opened);
  Check(document.Save() == bytes);
  CheckLampsSendAsPlayed(document, std::get<sequence::Sequence>(sequence::ParseSequence(bytes, kOptions)).encoded);

  Choices choices(data, size);
  std::vector<ShowDocument::Snapshot> snapshots;
  std::vector<Model> models{ModelOf(document)};
  const unsigned edits = 1 + choices.Next() % 4;
  for (unsigned e = 0; e < edits; ++e) {
    Model model = models.back();
    const std::size_t count = model.frames.size();
    const unsigned kind = choices.Next() % 8;
    const std::size_t at = choices.Next() % (count + 1);
    if (kind == 0 || kind == 1) {  // remove some, put some in
      const std::size_t remove = choices.Next() % 3;
      std::vector<FrameContent> inserted(kind == 0 ? 0 : 1 + choices.Next() % 2);
      for (FrameContent& frame : inserted) frame = MadeUp(choices);
      const std::size_t rough = document.SavedSizeAfter(at, remove, inserted);
      const std::size_t close = document.SavedSizeAfter(at, remove, inserted, 0);
      snapshots.push_back(document.Replace(at, remove, inserted));
      Check(document.Save().size() <= close && close <= rough);
      const std::size_t first = std::min(at, count);
      const std::size_t removed = std::min(remove, count - first);
      model.frames.erase(model.frames.begin() + static_cast<std::ptrdiff_t>(first),
                         model.frames.begin() + static_cast<std::ptrdiff_t>(first + removed));
      model.frames.insert(model.frames.begin() + static_cast<std::ptrdiff_t>(first), inserted.begin(), inserted.end());
      if (model.frames.empty()) model.frames.push_back(FrameContent{});
      // Lines after a removed first frame's separator join the text before
      // the first frame, where a line "# lamp N: ..." names a lamp.
      if (first == 0 && removed > 0) {
        model.names = document.lampNames();
        model.groups = document.lampGroups();
      }
    } else if (kind == 2 && at < count) {  // light or darken one lamp, weight digits and all
      FrameContent frame = model.frames[at];
      const int lamp = static_cast<int>(choices.Next() % editor::kLamps);
      frame.lamps[lamp] = frame.lamps[lamp] == 0 ? 1 : 0;
      const std::size_t rough = document.SavedSizeAfter(at, 1, {frame});
      const std::size_t close = document.SavedSizeAfter(at, 1, {frame}, 0);
      snapshots.push_back(document.Replace(at, 1, {frame}));
      Check(document.Save().size() <= close && close <= rough);
      model.frames[at] = document.frame(at);
      // Only the lamp's own group may change beyond the lamp itself.
      for (int other = 0; other < editor::kLamps; ++other) {
        if (other / 8 != lamp / 8) Check(model.frames[at].lamps[other] == frame.lamps[other]);
      }
    } else if (kind == 3) {  // a lamp's name
      const int lamp = static_cast<int>(choices.Next() % 4);
      std::string name;
      for (unsigned n = choices.Next() % 4; n > 0; --n) name.push_back(static_cast<char>(choices.Next()));
      snapshots.push_back(document.SetLampName(lamp, name));
      name.erase(std::remove_if(name.begin(), name.end(), [](char c) { return c == '\r' || c == '\n'; }), name.end());
      if (name.empty()) {
        model.names.erase(lamp);
      } else {
        model.names[lamp] = name;
      }
    } else if (kind == 4) {  // set to what it holds: nothing changes
      const std::size_t index = std::min(at, count - 1);
      const std::string before = document.Save();
      snapshots.push_back(document.Replace(index, 1, {model.frames[index]}));
      Check(document.Save() == before);
    } else if (kind == 6 && at < count) {  // a frame split in pieces
      const std::uint32_t pieces = 1 + choices.Next() % 3;
      std::vector<FrameContent> made(pieces);
      for (FrameContent& frame : made) frame = MadeUp(choices);
      snapshots.push_back(document.SplitFrames(at, {pieces}, made));
      CheckSizeBounds(document);
      model.frames.erase(model.frames.begin() + static_cast<std::ptrdiff_t>(at));
      model.frames.insert(model.frames.begin() + static_cast<std::ptrdiff_t>(at), made.begin(), made.end());
    } else if (kind == 7) {  // a lamp group set or taken away
      std::string name;
      for (unsigned n = choices.Next() % 5; n > 0; --n) name.push_back(static_cast<char>(choices.Next()));
      std::vector<int> lamps;
      for (unsigned n = choices.Next() % 4; n > 0; --n)
        lamps.push_back(static_cast<int>(choices.Next() % editor::kLamps));
      snapshots.push_back(document.SetLampGroup(name, lamps));
      CheckSizeBounds(document);
      const std::string clean = editor::CleanGroupName(name);
      const editor::LampList kept(lamps);
      if (!clean.empty()) {
        auto group = std::find_if(model.groups.begin(), model.groups.end(),
                                  [&](const editor::LampGroup& g) { return g.name == clean; });
        if (kept.lamps.empty()) {
          if (group != model.groups.end()) model.groups.erase(group);
        } else if (group != model.groups.end()) {
          group->lamps = kept.lamps;
        } else {
          model.groups.push_back({clean, kept.lamps});
        }
      }
    } else {
      // As the window does it: the bytes it saved become the original.
      std::string saved = document.Save();
      document.MarkSaved(saved);
      Check(ModelOf(document).frames == model.frames && document.Save() == saved);
      continue;
    }
    CheckSaved(document, model);
    models.push_back(std::move(model));
  }
  {  // after the edits, the timing marks, all at once, undone with them
    std::vector<std::int64_t> marks;
    for (unsigned n = choices.Next() % 4; n > 0; --n) marks.push_back(static_cast<std::int64_t>(choices.Next()) * 997 - 500);
    snapshots.push_back(document.SetMarks(marks));
    marks.erase(std::remove_if(marks.begin(), marks.end(), [](std::int64_t ms) { return ms < 0; }), marks.end());
    std::sort(marks.begin(), marks.end());
    marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
    Check(document.marks() == marks);
    Check(ModelOf(document).frames == models.back().frames);
    Check(document.Save().size() <= document.SavedSizeAfter(0, 0, {}));
    auto reopened = ShowDocument::Open(document.Save(), kOptions);
    Check(std::holds_alternative<ShowDocument>(reopened) && std::get<ShowDocument>(reopened).marks() == marks);
    models.push_back(models.back());
  }
  while (!snapshots.empty()) {
    document.Restore(std::move(snapshots.back()));
    snapshots.pop_back();
    models.pop_back();
    const Model now = ModelOf(document);
    Check(now.frames == models.back().frames && now.names == models.back().names);
    Check(now.groups == models.back().groups);
    Check(document.Save().size() <= document.SavedSizeAfter(0, 0, {}));
  }
  Check(document.Save() == bytes);
  return 0;
}
