/*
 * Drives the platform's window layer headless: one window class whose procedure logs what it
 * receives, and tests that compare that log with the messages taken from the queue. The two lists
 * differ on purpose, since sent messages skip the queue and a queued one may find its window gone.
 * The fixture clears the environment variables the platform reads and resets the window state
 * around each test. Frames advance when a test calls BeginInputFrame or waits in GetMessage, and
 * scripted input, the frame limit and picture capture are all keyed to that frame count.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/gfx/Gfx.h"
#include "platform/input/Input.h"
#include "platform/sys/RunControl.h"
#include "platform/window/Window.h"
#include "support/TempDir.h"

namespace {

struct Seen {
  uint32_t message;
  uintptr_t wParam;
  intptr_t lParam;
};
// Shared by the window procedure and the tests. It holds what reached the procedure, sent or
// dispatched, in order of arrival; tests clear it to look at one step alone.
std::vector<Seen> g_seen;

// Records before it handles, so a message shows up in the log even when its handling destroys the
// window. The 42 proves that SendMessage hands back the procedure's own result, and the 3 is the
// exit code the quit tests look for. The rest goes to DefWindowProc, which validates a paint and
// destroys on close.
intptr_t RecordingProc(platform::Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  g_seen.push_back({message, wParam, lParam});
  if (message == platform::kWmApp + 100) return 42;
  if (message == platform::kWmDestroy) platform::PostQuitMessage(3);
  return platform::DefWindowProc(window, message, wParam, lParam);
}

std::vector<uint32_t> Messages() {
  std::vector<uint32_t> out;
  for (const Seen& s : g_seen) out.push_back(s.message);
  return out;
}

class WindowTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("VELUNE_HEADLESS", "1", 1);
    // Cleared before Reset, so that settings from the calling shell cannot script input or answer
    // boxes in a test.
    for (const char* name : {"VELUNE_MSGBOX", "VELUNE_INPUT", "VELUNE_MAX_FRAMES", "VELUNE_CAPTURE", "VELUNE_CAPTURE_FRAMES"})
      unsetenv(name);
    Reset();
  }

  // Forgets everything and reads the environment again.
  void Reset() {
    // The log is cleared after the window reset, so nothing recorded up to then reaches the test,
    // and the class is registered last because CreateWindow fails for a class it does not know.
    platform::ResetWindowsForTest();
    g_seen.clear();
    platform::RegisterWindowClass({"test", RecordingProc, platform::Cursor::Arrow});
  }
  void TearDown() override {
    for (const char* name : {"VELUNE_MSGBOX", "VELUNE_INPUT", "VELUNE_MAX_FRAMES", "VELUNE_CAPTURE", "VELUNE_CAPTURE_FRAMES"})
      unsetenv(name);
    platform::ResetWindowsForTest();
  }

  platform::Window* Make(uint32_t style = 0) {
    return platform::CreateWindow("test", "title", style, 10, 20, 480, 360);
  }

  // Dispatches what waits; answers the messages taken.
  std::vector<uint32_t> Drain() {
    // Ends when the queue is empty or at a quit, which is itself part of the answer. It relies on
    // the procedure validating paints: a window left invalid would yield another paint each time
    // round.
    std::vector<uint32_t> taken;
    platform::Message m;
    while (platform::PeekMessage(m)) {
      taken.push_back(m.message);
      platform::DispatchMessage(m);
      if (m.message == platform::kWmQuit) {
        // Goes through the signed type of the same width, so that a negative exit code would keep
        // its sign.
        quitCode_ = static_cast<int>(static_cast<intptr_t>(m.wParam));
        break;
      }
    }
    return taken;
  }

  // Stays 0 until Drain takes a quit message.
  int quitCode_ = 0;
  TempDir dir_;
};

TEST_F(WindowTest, CreationSendsCreateAndShowingActivates) {
  EXPECT_EQ(platform::CreateWindow("unknown", "t", 0, 0, 0, 1, 1), nullptr);
  platform::Window* w = Make();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Messages(), (std::vector<uint32_t>{platform::kWmCreate}));
  EXPECT_TRUE(Drain().empty());  // hidden windows get no paint
  platform::ShowWindow(w, platform::kSwShow);
  // Nothing was drained since ShowWindow, so the activation must have been sent straight to the
  // procedure, after the creation message already logged.
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[1].message, platform::kWmActivate);
  EXPECT_EQ(g_seen[1].wParam, platform::kWaActive);
  EXPECT_EQ(platform::GetWindowTitle(w), "title");
  EXPECT_EQ(platform::GetWindowPosition(w).x, 10);
}

TEST_F(WindowTest, PaintComesLastAndOnlyWhileInvalid) {
  platform::Window* w = Make(platform::kWsVisible);
  platform::PostMessage(w, platform::kWmApp + 1, 7, 8);
  // Posted first, then the paint of the newly shown window; the default procedure validates it.
  EXPECT_EQ(Drain(), (std::vector<uint32_t>{platform::kWmApp + 1, platform::kWmPaint}));
  EXPECT_TRUE(Drain().empty());
  platform::InvalidateRect(w, false);
  g_seen.clear();
  platform::UpdateWindow(w);  // sent at once
  EXPECT_EQ(Messages(), (std::vector<uint32_t>{platform::kWmPaint}));
  // The first update validated the window, so this one sends nothing and the count stays at 1.
  platform::UpdateWindow(w);
  EXPECT_EQ(g_seen.size(), 1u);
}

TEST_F(WindowTest, SentPrivateMessagesAnswerAtOnce) {
  platform::Window* w = Make();
  EXPECT_EQ(platform::SendMessage(w, platform::kWmApp + 100, 0, 0), 42);
  EXPECT_EQ(g_seen.back().message, platform::kWmApp + 100u);
}

TEST_F(WindowTest, CloseDestroysAndTheQuitComesAfterPostedMessages) {
  platform::Window* w = Make(platform::kWsVisible);
  // Takes the first paint out of the way, which would otherwise appear in the list expected below.
  Drain();
  platform::PostMessage(w, platform::kWmClose, 0, 0);
  platform::PostMessage(w, platform::kWmApp + 5, 0, 0);
  g_seen.clear();
  // Dispatching the close destroys the window, whose destroy message posts the quit. The quit
  // still waits for kWmApp + 5, which was already queued.
  EXPECT_EQ(Drain(), (std::vector<uint32_t>{platform::kWmClose, platform::kWmApp + 5, platform::kWmQuit}));
  EXPECT_EQ(quitCode_, 3);
  // The message posted before the close finds the window gone and reaches nobody.
  EXPECT_EQ(Messages(), (std::vector<uint32_t>{platform::kWmClose, platform::kWmDestroy}));
  EXPECT_FALSE(platform::IsWindow(w));
  EXPECT_FALSE(platform::PostMessage(w, platform::kWmApp, 0, 0));
}

TEST_F(WindowTest, CursorAndWorkArea) {
  platform::Window* w = Make();
  platform::Rect work = platform::GetWorkArea();
  EXPECT_EQ(work.right, 1920);
  EXPECT_EQ(work.bottom, 1040);
  platform::Rect r = platform::AdjustWindowRect({0, 0, 800, 600}, platform::kWsCaption);
  EXPECT_EQ(r.right - r.left, 800);
  // ShowCursor answers a running count: hiding takes it from 0 to -1 and showing brings it back,
  // which leaves it balanced.
  EXPECT_EQ(platform::ShowCursor(false), -1);
  EXPECT_EQ(platform::ShowCursor(true), 0);
  // The window stands at (10, 20), yet the pointer converts to client (0, 0). In fullscreen,
  // below, GetCursorPos gives (0, 0) without a conversion.
  platform::Point client = platform::ScreenToClient(w, platform::GetCursorPos());
  EXPECT_EQ(client.x, 0);
  EXPECT_EQ(client.y, 0);
  ASSERT_TRUE(platform::SetFullscreen(w, true));
  EXPECT_TRUE(platform::IsFullscreen(w));
  platform::Point screen = platform::GetCursorPos();  // the picture's coordinates
  EXPECT_EQ(screen.x, 0);
  EXPECT_EQ(screen.y, 0);
}

// A comma-separated answer list, the box type, and one expected button for each box to be shown.
// The expected list may be longer than the answers, to test what happens once they run out.
struct BoxCase {
  const char* answers;
  uint32_t type;
  std::vector<int> expected;
};

class MessageBoxTest : public WindowTest, public testing::WithParamInterface<BoxCase> {};

TEST_P(MessageBoxTest, AnswersFromTheList) {
  setenv("VELUNE_MSGBOX", GetParam().answers, 1);
  // Makes the platform read the answer list just set, from its first entry.
  Reset();
  std::vector<int> got;
  testing::internal::CaptureStderr();
  for (size_t i = 0; i < GetParam().expected.size(); ++i) {
    got.push_back(platform::MessageBox(nullptr, "text", "cap", GetParam().type));
  }
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(got, GetParam().expected);
  // One report is 22 characters long; the output of later boxes is not compared.
  EXPECT_EQ(err.substr(0, 22), "messagebox: cap: text\n");
}

// Found by GoogleTest through the argument's namespace, so a failing case is named by its list and
// type.
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.answers << " type " << c.type; }

// With "yes,no,no" the fourth box has no answer left and takes the default, Yes; with "cancel,ok"
// the third takes OK. An answer naming a button the box lacks, "no" on an OK box, gives OK too.
INSTANTIATE_TEST_SUITE_P(
    Lists, MessageBoxTest,
    testing::Values(BoxCase{"yes,no,no", platform::kMbYesNo, {platform::kIdYes, platform::kIdNo, platform::kIdNo, platform::kIdYes}},
                    BoxCase{"cancel,ok", platform::kMbOkCancel | platform::kMbIconQuestion,
                            {platform::kIdCancel, platform::kIdOk, platform::kIdOk}},
                    BoxCase{"no", platform::kMbOk | platform::kMbIconError, {platform::kIdOk, platform::kIdOk}},
                    BoxCase{"", platform::kMbYesNo, {platform::kIdYes}}));

TEST_F(WindowTest, HeadlessBoxWithoutAListTakesTheDefaultAndPrintsUtf8) {
  testing::internal::CaptureStderr();
  // "確認" and "はい？" in Shift-JIS
  int answer = platform::MessageBox(nullptr, "\x82\xcd\x82\xa2\x81\x48", "\x8a\x6d\x94\x46", platform::kMbOkCancel);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "messagebox: 確認: はい？\n");
  EXPECT_EQ(answer, platform::kIdOk);
}

// As on a desktop, the owner repaints what its box covered; a box without one leaves the windows be.
TEST_F(WindowTest, AClosedBoxRepaintsItsOwner) {
  platform::Window* w = Make(platform::kWsVisible);
  // Without this the window's first paint would be mistaken for one caused by a box.
  Drain();
  platform::MessageBox(nullptr, "text", "cap", platform::kMbOk);
  EXPECT_TRUE(Drain().empty());
  platform::MessageBox(w, "text", "cap", platform::kMbYesNo);
  EXPECT_EQ(Drain(), (std::vector<uint32_t>{platform::kWmPaint}));
}

TEST_F(WindowTest, ScriptedEventsApplyWhenTheirFrameBegins) {
  // Script lines name absolute frames, and the count need not be 0 here, so the frames are worked
  // out from the current one.
  int base = platform::CurrentFrame();
  std::string f1 = std::to_string(base + 1), f2 = std::to_string(base + 2);
  // Good lines are mixed with bad ones to show that a bad line does not stop those after it. The
  // pad attached at frame 0 counts, the one at frame 5 does not, and a controller's name may
  // contain a space.
  WriteFileBytes(dir_.path() / "in.txt", f1 + " mouse 30 40  # comment\n" + f2 + " button left up\n" + f2 +
                                             " close\n" + f1 + " key NOPE down\n5 pad 0 attach gamepad late\n" +
                                             "x key A down\n0 pad 2 attach flight Stick One\n");
  setenv("VELUNE_INPUT", (dir_ / "in.txt").c_str(), 1);
  Reset();
  platform::Window* w = Make(platform::kWsVisible);
  ASSERT_NE(w, nullptr);
  Drain();
  testing::internal::CaptureStderr();
  std::vector<platform::ControllerInfo> pads = platform::EnumControllers();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // read already, at window creation
  ASSERT_EQ(pads.size(), 1u);
  EXPECT_EQ(pads[0].instanceName, "Stick One");
  EXPECT_EQ(pads[0].type, platform::ControllerType::Flight);

  g_seen.clear();
  platform::BeginInputFrame();
  EXPECT_EQ(Drain(), (std::vector<uint32_t>{platform::kWmMouseMove}));
  EXPECT_EQ(g_seen[0].lParam, platform::MakePointParam(30, 40));
  // Both events of the second frame arrive in script order; the quit follows from the close
  // destroying the window.
  platform::BeginInputFrame();
  EXPECT_EQ(Drain(), (std::vector<uint32_t>{platform::kWmLButtonUp, platform::kWmClose, platform::kWmQuit}));
  EXPECT_FALSE(platform::IsWindow(w));
}

TEST_F(WindowTest, MalformedScriptLinesAreReportedAndSkipped) {
  WriteFileBytes(dir_.path() / "in.txt", "1 key NOPE down\n3 pad 0 attach gamepad late\nx key A down\n2 wheel\n");
  setenv("VELUNE_INPUT", (dir_ / "in.txt").c_str(), 1);
  Reset();
  // No window is made here, so EnumControllers is what reads the script, and the capture has to
  // start before it. The four lines fail for an unknown key, an attach after frame 0, a frame that
  // is no number and a wheel without an amount.
  testing::internal::CaptureStderr();
  EXPECT_TRUE(platform::EnumControllers().empty());
  std::string err = testing::internal::GetCapturedStderr();
  for (const char* line : {"line 1", "line 2", "line 3", "line 4"}) EXPECT_NE(err.find(line), std::string::npos) << line;
}

TEST_F(WindowTest, LastFrameClosesTheWindow) {
  // The limit is an absolute frame number: from frame 5 it would be 7, so the first turn below
  // passes quietly and the second closes the window.
  setenv("VELUNE_MAX_FRAMES", std::to_string(platform::CurrentFrame() + 2).c_str(), 1);
  Make(platform::kWsVisible);
  Drain();
  platform::BeginInputFrame();
  EXPECT_TRUE(Drain().empty());
  platform::BeginInputFrame();
  EXPECT_EQ(Drain(), (std::vector<uint32_t>{platform::kWmClose, platform::kWmQuit}));
}

TEST_F(WindowTest, HeadlessGetMessageTurnsFramesInsteadOfWaiting) {
  int start = platform::CurrentFrame();
  setenv("VELUNE_MAX_FRAMES", std::to_string(start + 3).c_str(), 1);
  Make(platform::kWsVisible);
  platform::Message m;
  std::vector<uint32_t> taken;
  // Nothing here calls BeginInputFrame: GetMessage turns the frames itself while the queue is
  // empty. It answers false for the quit, which is why the quit is not in the taken list, but
  // still fills in m for the exit code check.
  while (platform::GetMessage(m)) {
    taken.push_back(m.message);
    platform::DispatchMessage(m);
  }
  EXPECT_EQ(platform::CurrentFrame(), start + 3);
  EXPECT_EQ(taken, (std::vector<uint32_t>{platform::kWmPaint, platform::kWmClose}));
  EXPECT_EQ(static_cast<int>(static_cast<intptr_t>(m.wParam)), 3);  // the quit posted by the destroy
}

TEST_F(WindowTest, CaptureWritesThePictureAsPng) {
  setenv("VELUNE_CAPTURE", dir_.path().c_str(), 1);
  int frame = platform::CurrentFrame() + 1;
  setenv("VELUNE_CAPTURE_FRAMES", std::to_string(frame).c_str(), 1);
  platform::Window* w = Make(platform::kWsVisible);
  std::vector<uint32_t> pixels(3 * 2, 0x00FF0000u);
  // The pitch is in bytes: 3 pixels of 4 bytes make 12.
  platform::PresentPicture(w, pixels.data(), 3, 2, 12);  // not a listed frame yet
  char name[32];
  std::snprintf(name, sizeof name, "frame-%06d.png", frame);
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / name));
  platform::BeginInputFrame();
  platform::PresentPicture(w, pixels.data(), 3, 2, 12);
  std::string png = ReadFileBytes(dir_.path() / name);
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  // Width and height are big-endian at offset 16, after the 8-byte signature and the chunk's
  // 4-byte length and 4-byte type. The explicit length 8 is needed because the literal contains
  // zero bytes.
  EXPECT_EQ(png.substr(16, 8), std::string("\0\0\0\x03\0\0\0\x02", 8));  // IHDR width and height
}

TEST_F(WindowTest, DevicePresentsThroughTheWindow) {
  setenv("VELUNE_CAPTURE", dir_.path().c_str(), 1);
  // Lists the frame already running, so the present below is captured without turning a frame.
  setenv("VELUNE_CAPTURE_FRAMES", std::to_string(platform::CurrentFrame()).c_str(), 1);
  Reset();
  platform::Window* w = Make(platform::kWsVisible);
  platform::PresentSink* sink = platform::GetPresentSink(w);
  ASSERT_NE(sink, nullptr);
  std::vector<uint32_t> pixels(4 * 4, 0x00123456u);
  sink->PresentFrame(pixels.data(), 4, 4, 16);
  char name[32];
  std::snprintf(name, sizeof name, "frame-%06d.png", platform::CurrentFrame());
  EXPECT_TRUE(std::filesystem::exists(dir_.path() / name));
  sink->SetDeviceWindowed(false);
  EXPECT_TRUE(platform::IsFullscreen(w));
  sink->SetDeviceWindowed(true);
  EXPECT_FALSE(platform::IsFullscreen(w));
}

TEST_F(WindowTest, KeyNames) {
  // Names are case-sensitive, so "return" has no code. LMENU and LALT share 0x38, so several names
  // may lead to one code.
  const std::pair<const char*, int> cases[] = {{"ESCAPE", 0x01}, {"RETURN", 0x1C}, {"LMENU", 0x38}, {"SPACE", 0x39},
                                               {"J", 0x24},      {"X", 0x2D},      {"UP", 0xC8},    {"NUMPAD9", 0x49},
                                               {"PRIOR", 0xC9},  {"RMENU", 0xB8},  {"F4", 0x3E},    {"LALT", 0x38},
                                               {"return", -1},   {"", -1}};
  for (const auto& [name, code] : cases) EXPECT_EQ(platform::KeyCodeFromName(name), code) << name;
  // Checks only that a code's name leads back to that code; codes without a name are skipped.
  for (int code = 0; code < 256; ++code) {
    std::string name = platform::KeyNameFromCode(code);
    if (!name.empty()) {
      EXPECT_EQ(platform::KeyCodeFromName(name), code) << name;
    }
  }
}

TEST_F(WindowTest, InstanceLockAndRaise) {
  // The process id keeps test runs going on at the same time from meeting on one lock.
  std::string title = "window-test-" + std::to_string(getpid());
  EXPECT_FALSE(platform::RaiseInstanceWindow(title));  // nobody listens
  // Starts as true, so the false expected below must have been written by the call.
  bool exists = true;
  ASSERT_TRUE(platform::CreateInstanceLock(title, exists));
  EXPECT_FALSE(exists);
  ASSERT_TRUE(platform::CreateInstanceLock(title, exists));
  EXPECT_TRUE(exists);
  EXPECT_FALSE(platform::RaiseInstanceWindow(title));  // held, but no window of the title yet
  platform::Window* w = platform::CreateWindow("test", title, 0, 0, 0, 80, 60);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(platform::RaiseInstanceWindow(title));
  // Drops the creation message, so that the first entry can only come from handling the raise
  // request.
  g_seen.clear();
  Drain();  // the request is answered by the message loop: the hidden window is shown and active
  ASSERT_FALSE(g_seen.empty());
  EXPECT_EQ(g_seen[0].message, platform::kWmActivate);
}

}  // namespace
