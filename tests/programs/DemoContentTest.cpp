// The demo as demo/build.sh makes it: the entries and loose files the engine loads are there with the
// sizes its screens cut, and the story's scripts are Shift-JIS with CR LF that tokenize into pages the
// message window can show, play every story command at least once and name only pictures, sounds,
// movies, stages, labels and scripts the demo has; the gallery lists hold what the story unlocks.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "framework/PackFile.h"
#include "framework/SjisString.h"
#include "framework/TokenReader.h"
#include "platform/text/Text.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::string Output(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return out;
  std::array<char, 4096> buffer;
  for (size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0;) out.append(buffer.data(), n);
  return out;
}

// The demo is built once for all its tests.
class DemoContentTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    built_ = RunCommand("bash '" + std::string(VELUNE_SOURCE_DIR) + "/demo/build.sh' '" + VELUNE_BIN_DIR + "' '" +
                        Game().string() + "' > /dev/null") == 0;
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(built_);
    ASSERT_TRUE(system_.Open((Game() / "system.pkd").string()));
  }

  static fs::path Game() { return dir_->path() / "demo"; }

  // Entry names (UTF-8) of a package as pkd lists them.
  static std::set<std::string> Listing(const std::string& package) {
    std::set<std::string> names;
    std::istringstream lines(Output("'" + std::string(VELUNE_BIN_DIR) + "/pkd' list '" + (Game() / package).string() + "'"));
    for (std::string line; std::getline(lines, line);) names.insert(line.substr(0, line.find('\t')));
    return names;
  }

  static std::string Entry(const std::string& package, const std::string& name) {
    CPackFile pack;
    if (!pack.Open((Game() / package).string())) return "";
    const int32_t size = pack.GetSize(name);
    if (size < 0) return "";
    std::string bytes(static_cast<size_t>(size), '\0');
    return pack.Read(name, bytes.data()) == size ? bytes : "";
  }

  static std::pair<int, int> PngSize(const std::string& png) {
    if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0};
    const auto be32 = [&png](size_t at) {
      return static_cast<int>(static_cast<unsigned char>(png[at]) << 24 | static_cast<unsigned char>(png[at + 1]) << 16 |
                              static_cast<unsigned char>(png[at + 2]) << 8 | static_cast<unsigned char>(png[at + 3]));
    };
    return {be32(16), be32(20)};
  }

  CPackFile system_;
  static inline TempDir* dir_ = nullptr;
  static inline bool built_ = false;
};

TEST_F(DemoContentTest, PicturesTheScreensLoadHaveTheirSizes) {
  std::vector<std::pair<std::string, std::pair<int, int>>> pictures = {
      {"SYSTEM\\TITLE\\title.png", {800, 600}},   {"SYSTEM\\blank.png", {800, 600}},
      {"SYSTEM\\battle_select.png", {704, 192}},  {"textbox\\textbox_bg1.png", {256, 256}},
      {"textbox\\textbox_bg2.png", {256, 256}},   {"textbox\\text_table1.png", {256, 256}},
      {"SYSTEM\\systex1.png", {256, 256}},        {"SYSTEM\\systex2.png", {256, 256}},
      {"SYSTEM\\systex3.png", {256, 256}},        {"SYSTEM\\dialog_base1.png", {256, 256}},
  };
  for (int i = 0; i < 7; ++i) pictures.push_back({"SYSTEM\\TITLE\\" + std::to_string(i) + ".png", {256, 48}});
  const auto listed = Listing("system.pkd");
  for (const auto& [name, size] : pictures) {
    EXPECT_TRUE(listed.count(name)) << name;
    EXPECT_EQ(PngSize(Entry("system.pkd", name)), size) << name;
  }
  // The cursor table holds 16-bit grey samples: its words are the window's A4R4G4B4 texels.
  const std::string table = Entry("system.pkd", "textbox\\text_table1.png");
  ASSERT_GT(table.size(), 25u);
  EXPECT_EQ(table[24], 16);
  EXPECT_EQ(table[25], 0);
  const auto backgrounds = Listing("bg.pkd");
  ASSERT_FALSE(backgrounds.empty());
  for (const std::string& name : backgrounds) {
    EXPECT_EQ(name.rfind("BG\\", 0), 0u) << name;
    EXPECT_EQ(PngSize(Entry("bg.pkd", name)), std::make_pair(800, 600)) << name;
  }
}

TEST_F(DemoContentTest, LooseSoundsAndTheOpeningAreThere) {
  for (const char* name : {"ok", "cancel", "logo", "test", "watch01", "beep01", "beep02"}) {
    const std::string wav = ReadFileBytes(Game() / "SOUND" / "SE" / "SYSTEM" / (std::string(name) + ".wav"));
    EXPECT_TRUE(wav.size() > 44 && wav.compare(0, 4, "RIFF") == 0 && wav.compare(8, 4, "WAVE") == 0) << name;
  }
  EXPECT_EQ(ReadFileBytes(Game() / "SOUND" / "BGM" / "title.ogg").substr(0, 4), "OggS");
  for (const char* set : {"1", "2"}) {
    // An MPEG program stream starts with a pack header.
    EXPECT_EQ(ReadFileBytes(Game() / "DATA" / set / "opening").substr(0, 4), std::string("\0\0\x01\xba", 4)) << set;
  }
}

TEST_F(DemoContentTest, ScriptsAreShiftJisWithCrLf) {
  ASSERT_GT(system_.GetSize("SCP\\startup.scp"), 0);
  for (const auto& [name, entry] : system_.Index()) {
    if (name.rfind("SCP\\", 0) != 0) continue;
    const std::string text = Entry("system.pkd", name);
    ASSERT_GE(text.size(), 2u) << name;
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << name;
    for (size_t i = 0; i < text.size(); ++i) {
      const auto b = static_cast<unsigned char>(text[i]);
      if (b == '\n') {
        EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << name << " at byte " << i;
      }
      if (b < 0x80 || (b >= 0xA0 && b <= 0xDF)) continue;
      const bool paired = CSjisString::IsLeadByte(b) && i + 1 < text.size();
      EXPECT_TRUE(paired && platform::SjisCodeToUnicode(b << 8 | static_cast<unsigned char>(text[i + 1])))
          << name << " at byte " << i;
      ++i;
    }
  }
}

// The tokens of every script, line ends and empty tokens left out.
std::map<std::string, std::vector<std::string>> Words(const CPackFile& pack) {
  std::map<std::string, std::vector<std::string>> scripts;
  for (const auto& [name, entry] : pack.Index()) {
    if (name.rfind("SCP\\", 0) != 0) continue;
    CTokenReader reader;
    auto& words = scripts[name];
    if (!reader.LoadFrom(pack, name)) continue;
    for (std::string token = reader.NextToken(); token != "EOF"; token = reader.NextToken())
      if (token != "\n" && !token.empty()) words.push_back(token);
  }
  return scripts;
}

bool AllDoubleByte(const std::string& line) {
  for (size_t i = 0; i < line.size(); i += 2) {
    const auto lead = static_cast<unsigned char>(line[i]);
    if (!CSjisString::IsLeadByte(lead) || i + 1 >= line.size()) return false;
  }
  return true;
}

TEST_F(DemoContentTest, ScriptsTokenizeIntoPagesTheWindowShowsAndNameWhatTheDemoHas) {
  const auto scripts = Words(system_);
  const auto backgrounds = Listing("bg.pkd");
  std::set<std::string> used;
  for (const auto& [name, words] : scripts) {
    ASSERT_FALSE(words.empty()) << name;
    for (size_t i = 0; i < words.size(); ++i) {
      const std::string& w = words[i];
      const std::string next = i + 1 < words.size() ? words[i + 1] : "";
      if (w[0] == '@') used.insert(w.rfind("@text,", 0) == 0 ? "@text," : w);
      if (w == "@bg_load") {
        EXPECT_TRUE(backgrounds.count(platform::SjisToUtf8("BG\\" + next))) << name << ": " << next;
      } else if (w == "@font_load") {
        EXPECT_GT(system_.GetSize("textbox\\" + next), 0) << name << ": " << next;
      } else if (w == "@load") {
        EXPECT_GT(system_.GetSize("SCP\\" + next + ".scp"), 0) << name << ": " << next;
      }
      if (w == "@def_text") {
        ASSERT_EQ(next, "{") << name;
        for (i += 2; i + 3 < words.size() && words[i] != "}"; i += 4) {
          EXPECT_LE(words[i + 1].size(), 17u) << name << ": speaker " << words[i];
          EXPECT_LE(CSjisString::CountChars(words[i + 1]), 7) << name << ": speaker " << words[i];
        }
      }
      if (w.rfind("@text,", 0) == 0) {
        std::vector<std::string> fields;
        CSjisString::Split(w, fields);
        for (size_t v = 2; v < fields.size(); ++v)
          EXPECT_TRUE(fs::exists(Game() / "SOUND" / "VOICE" / (fields[v] + ".ogg"))) << name << ": voice " << fields[v];
        ASSERT_EQ(next, "{") << name << ": " << w;
        int lines = 0;
        for (i += 2; i < words.size() && words[i] != "}" && words[i] != "},nowait"; ++i, ++lines) {
          EXPECT_LE(CSjisString::CountChars(words[i]), 30) << name << ": " << platform::SjisToUtf8(words[i]);
          EXPECT_TRUE(AllDoubleByte(words[i])) << name << ": " << platform::SjisToUtf8(words[i]);
        }
        EXPECT_LT(i, words.size()) << name << ": a page without its end";
        EXPECT_LE(lines, 3) << name << ": " << w;
      }
    }
  }
  // The story plays every text, window and background command at least once.
  for (const char* command : {"@text,", "@def_text", "@font_load", "@textwindow_fast", "@textwindow_fx1",
                              "@textwindow_fx2", "@textwindow", "@text_cls", "@charname_window", "@text_clear",
                              "@keywait", "@wait", "@SET_COMMENT", "@bg_load", "@bg_change", "@bg_scroll", "@bg_sync",
                              "@bg_wipe3", "@bg_raster", "@chr_raster", "@all_raster"}) {
    EXPECT_TRUE(used.count(command)) << command;
  }
}

// The labels ("name:") of a script's tokens.
std::set<std::string> Labels(const std::vector<std::string>& words) {
  std::set<std::string> labels;
  for (const std::string& w : words)
    if (w.size() > 1 && w.back() == ':' && w[0] != '@') labels.insert(w.substr(0, w.size() - 1));
  return labels;
}

// The text after the first line "LABEL:" of a stage file, up to its line end.
std::string StageValue(const std::string& conf, const std::string& label) {
  const size_t at = conf.find(label + ":\r\n");
  if (at == std::string::npos) return "";
  const size_t from = at + label.size() + 3;
  return conf.substr(from, conf.find("\r\n", from) - from);
}

TEST_F(DemoContentTest, StoryPlaysEveryStoryCommandAndNamesWhatTheDemoHas) {
  const auto scripts = Words(system_);
  std::set<std::string> used;
  // A choice's target is a label of its own script ("*name") or a script; the action game's stages
  // hand back to the scripts their files name.
  const auto target = [&](const std::string& script, const std::string& to) {
    if (to[0] == '*') {
      EXPECT_TRUE(Labels(scripts.at(script)).count(to.substr(1))) << script << ": label " << to;
    } else {
      EXPECT_GT(system_.GetSize("SCP\\" + to + ".scp"), 0) << script << ": script " << to;
    }
  };
  for (const auto& [name, words] : scripts) {
    for (size_t i = 0; i < words.size(); ++i) {
      const std::string& w = words[i];
      const std::string next = i + 1 < words.size() ? words[i + 1] : "";
      if (w[0] == '@') used.insert(w);
      std::vector<std::string> f;
      CSjisString::Split(next, f);
      if ((w == "@chr_load" || w == "@anime_load") && f.size() == 2) {
        EXPECT_EQ(PngSize(Entry("chr.pkd", "CHR\\" + f[1])), std::make_pair(512, 600)) << name << ": " << next;
      } else if (w == "@se_load" && f.size() == 2) {
        const std::string wav = ReadFileBytes(Game() / "SOUND" / "SE" / f[1]);
        EXPECT_TRUE(wav.size() > 44 && wav.compare(0, 4, "RIFF") == 0) << name << ": " << next;
      } else if (w == "@bgm_play") {
        EXPECT_EQ(ReadFileBytes(Game() / "SOUND" / "BGM" / next).substr(0, 4), "OggS") << name << ": " << next;
      } else if (w == "@movie_load") {
        // Looked up without its extension; a name of the movie list unlocks its entry of the gallery.
        EXPECT_TRUE(next.size() == 9 && next[0] == 'f' && next[1] >= '1' && next[1] <= '9' &&
                    next.compare(2, 7, "add.mpg") == 0)
            << name << ": " << next;
        for (const char* set : {"1", "2"})
          EXPECT_EQ(ReadFileBytes(Game() / "DATA" / set / next.substr(0, next.size() - 4)).substr(0, 4),
                    std::string("\0\0\x01\xba", 4))
              << name << ": " << next;
      } else if (w == "@jump") {
        target(name, next);
      } else if (w == "@select" || w == "@battle_select") {
        ASSERT_EQ(next, "{") << name;
        size_t entries = 0;
        for (i += 2; i < words.size() && words[i].find('}') == std::string::npos; ++i, ++entries) {
          std::vector<std::string> pieces;
          CSjisString::Split(words[i], pieces);
          ASSERT_EQ(pieces.size(), w == "@select" ? 2u : 3u) << name << ": " << platform::SjisToUtf8(words[i]);
          target(name, pieces[1]);
        }
        EXPECT_GE(entries, 2u) << name << ": " << w;
        EXPECT_LE(entries, 4u) << name << ": " << w;
        ASSERT_LT(i, words.size()) << name << ": " << w;
        if (w == "@battle_select") {
          std::vector<std::string> end;
          CSjisString::Split(words[i].substr(2), end);
          ASSERT_EQ(end.size(), 2u) << name << ": " << words[i];
          EXPECT_GT(std::stoi(end[0]), 0) << name;
          target(name, end[1]);
        }
      } else if (w == "@CALL_ZORBIT") {
        const std::string conf = Entry("system.pkd", "STAGEDATA\\" + next + ".conf");
        ASSERT_FALSE(conf.empty()) << name << ": " << next;
        for (const char* key : {"NEXTSCP", "GAMEOVERSCP"}) {
          const std::string script = StageValue(conf, key);
          EXPECT_GT(system_.GetSize("SCP\\" + script), 0) << next << ": " << key << " " << script;
        }
      }
    }
  }
  // Every choice, flow, flag, character, animation, effect, sound and movie command, but for the
  // three that tell a story nothing: "@exit" only logs a marker, "@shadow" only logs itself as
  // unknown, and "]" closes a clickable scope that no command opens.
  for (const char* command :
       {"@select", "@battle_select", "@CALL_ZORBIT", "@OMOIDE_FLAG_SET", "@rollback_off", "@rollback_on",
        "@ending_start", "@jump", "@chr_load", "@chr_change", "@chr_slide_in", "@chr_slide_out", "@chr_move",
        "@chr_turn", "@chr_fade_in", "@chr_fade_out", "@chr_setpos", "@chr_show", "@chr_hide", "@chr_swap_screen",
        "@chr_shadow", "@anime_init", "@anime_set", "@anime_start", "@anime_pause", "@anime_play", "@anime_stop",
        "@anime_load", "@effect_quake", "@effect_white_out", "@effect_white_in", "@effect_black_out",
        "@effect_black_in", "@effect_wipe3_out", "@effect_wipe3_in", "@effect_page_out", "@effect_page_in",
        "@se_load", "@se_play", "@se_loop", "@se_stop", "@se_volume", "@se_fade_out", "@bgm_play", "@bgm_stop",
        "@movie_load", "@movie_play", "@movie_stop"}) {
    EXPECT_TRUE(used.count(command)) << command;
  }
  // The three rounds of the stage chain, each handing back to the story after a clear and a game over.
  for (const char* stage : {"demo_round1", "demo_round2", "demo_round3"}) {
    const std::string conf = Entry("system.pkd", "STAGEDATA\\" + std::string(stage) + ".conf");
    for (const char* key : {"NEXTSCP", "GAMEOVERSCP"})
      EXPECT_GT(system_.GetSize("SCP\\" + StageValue(conf, key)), 0) << stage << ": " << key;
  }
}

// The data lines of a CR LF list, each cut at its commas.
std::vector<std::vector<std::string>> ListLines(const std::string& text) {
  std::vector<std::vector<std::string>> lines;
  for (size_t from = 0, end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2) {
    if (end == from) continue;
    lines.emplace_back();
    CSjisString::Split(text.substr(from, end - from), lines.back());
  }
  return lines;
}

// The story (every script but the galleries' replays) sets memories flags 1 to the list's total, each
// with its replay and thumbnail; it plays only music of the music list, and shows the head of every CG
// group and only pictures of the registry.
TEST_F(DemoContentTest, TheGalleryListsHoldWhatTheStoryUnlocks) {
  std::set<int> flags;
  std::set<std::string> music, backgrounds;
  for (const auto& [name, words] : Words(system_)) {
    if (name.rfind("SCP\\CG\\", 0) == 0 || name.rfind("SCP\\OMOIDE\\", 0) == 0) continue;
    for (size_t i = 0; i + 1 < words.size(); ++i) {
      if (words[i] == "@OMOIDE_FLAG_SET") flags.insert(std::stoi(words[i + 1]));
      if (words[i] == "@bgm_play") music.insert(words[i + 1]);
      if (words[i] == "@bg_load") backgrounds.insert(words[i + 1].substr(0, words[i + 1].find('.')));
    }
  }
  const auto memories = ListLines(Entry("system.pkd", "CONFIG\\OMOIDEMODE.TXT"));
  ASSERT_EQ(memories.size(), 1u);
  ASSERT_EQ(memories[0].size(), 2u);
  const int total = std::stoi(memories[0][0]);
  std::set<int> all;
  for (int m = 1; m <= total; ++m) {
    all.insert(m);
    const std::string number = (m < 10 ? "0" : "") + std::to_string(m);
    EXPECT_GT(system_.GetSize("SCP\\OMOIDE\\" + number + ".scp"), 0) << m;
    EXPECT_EQ(PngSize(Entry("thumb.pkd", "THUMB\\OMOIDEMODE\\" + number + ".png")), std::make_pair(160, 120)) << m;
  }
  EXPECT_EQ(flags, all);

  std::set<std::string> listed;
  for (const auto& track : ListLines(Entry("system.pkd", "CONFIG\\SOUNDMODE.TXT"))) {
    ASSERT_EQ(track.size(), 2u);
    listed.insert(track[1]);
  }
  for (const std::string& file : music) EXPECT_TRUE(listed.count(file)) << file;

  std::set<std::string> registry;
  for (const auto& group : ListLines(Entry("system.pkd", "CONFIG\\CGMODE.TXT"))) {
    ASSERT_FALSE(group.empty());
    EXPECT_TRUE(backgrounds.count(group[0])) << group[0];
    registry.insert(group.begin(), group.end());
  }
  for (const std::string& name : backgrounds) EXPECT_TRUE(registry.count(name)) << name;
}

}  // namespace
