// The SDL shell under SDL's offscreen driver: events pushed into SDL reach the engine's input
// with the origin at the bottom left, resizes reach the screen size, focus pauses the app,
// deep links arrive from the loopback listener, and whole runs write their screenshots.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/audio/audio_service.h"
#include "engine/platform/deep_link.h"
#include "engine/platform/sdl/browser.h"
#include "engine/platform/sdl/clipboard.h"
#include "engine/platform/sdl/deep_link_listener.h"
#include "engine/platform/sdl/sdl_presenter.h"
#include "engine/scene3d/camera.h"
#include "engine/scene3d/light.h"
#include "engine/scene3d/mesh_renderer.h"
#include "engine/scene3d/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"

#include <SDL.h>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <stb_image.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>
#include <filesystem>
#include <fstream>

namespace {
using namespace engine;
using namespace engine::platform;

// To be called before SDL starts its video and audio, since SDL picks its drivers then. The last
// argument of setenv replaces values already in the environment, so a developer's desktop or sound
// card does not come into play.
void useOffscreenDrivers() {
  // Set in code: CTest's environment property keeps only the first of several variables.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// The world is made for each test, but the shell is opened by the test itself, as the settings
// differ. The helpers only put events in SDL's queue; they take effect at the next pump.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    useOffscreenDrivers();
    world_ = std::make_unique<World>();
    // Set before the shell opens. The tests count on a 540 by 960 window from here on, and the
    // expected coordinates follow from it.
    world_->input().setScreenSize(540, 960);
  }
  void TearDown() override {
    // Closing needs the world, so the world goes last. The check covers tests that never opened a
    // shell or have already closed it.
    if (presenter_) presenter_->close(*world_);
    presenter_.reset();
    world_.reset();
  }
  // A failed assertion leaves this helper and not the test that called it. Deep links are off, so
  // no test of this fixture opens a port.
  void open(bool scripted = false, bool audio = false) {
    SdlShellSettings s;
    s.offscreen = true;
    s.audio = audio;
    s.deepLinks = false;
    s.scripted = scripted;
    presenter_ = std::make_unique<SdlPresenter>(s);
    std::string error;
    ASSERT_TRUE(presenter_->open(*world_, error)) << "the offscreen shell must open: " << error;
  }
  Uint32 windowId() const { return SDL_GetWindowID(presenter_->window()); }
  // SDL returns 1 when the event was queued, 0 when a filter dropped it and a negative number on
  // error. It copies the event, so a local one will do.
  void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  // Takes window coordinates as SDL reports them, with y growing downwards from the top.
  void mouseButton(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = windowId();
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    push(e);
  }
  void mouseMove(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = windowId();
    e.motion.x = x;
    e.motion.y = y;
    push(e);
  }
  // SDL gives finger positions as fractions of the window, from 0 to 1 with y downwards, not as
  // pixels.
  void finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.windowID = windowId();
    push(e);
  }
  void key(SDL_Keycode k, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = windowId();
    e.key.keysym.sym = k;
    e.key.repeat = repeat ? 1 : 0;
    push(e);
  }
  // Queues the notification alone. The window itself is not minimised or unfocused, so a test can
  // choose any order of events.
  void windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = windowId();
    e.window.event = what;
    push(e);
  }
  // One frame as the session runs it: events in, then a world step.
  bool frame() {
    // Pumping first lets the step see the input that arrived for this frame. The step and the
    // drawing still run when the pump reports the end, and the caller gets that result.
    bool open = presenter_->pump(*world_);
    world_->step(1.0f / 60.0f);
    presenter_->present(*world_, 0);
    return open;
  }

  std::unique_ptr<World> world_;
  std::unique_ptr<SdlPresenter> presenter_;
};

TEST_F(ShellTest, MouseReachesInputWithTheOriginBottomLeft) {
  open();
  ASSERT_EQ(presenter_->drawableWidth(), 540);
  ASSERT_EQ(presenter_->drawableHeight(), 960);
  struct Case {
    int wx, wy;
    float sx, sy;
  };
  // The rows flip as 959 - y, so window row 200 becomes 759 and the last row, 959, becomes 0.
  // Columns stay as they are.
  const Case cases[] = {{100, 200, 100, 759}, {0, 0, 0, 959}, {539, 959, 539, 0}, {270, 480, 270, 479}};
  for (const Case& c : cases) {
    mouseButton(SDL_MOUSEBUTTONDOWN, c.wx, c.wy);
    frame();
    const Input& in = world_->input();
    EXPECT_TRUE(in.pointerDown());
    EXPECT_EQ(in.pointerPosition(), Vec2(c.sx, c.sy)) << "window " << c.wx << "," << c.wy;
    // Halved as integers: 539 gives 269 and 959 gives 479, which flips to 480. Motion and release
    // arrive in one frame, and the pointer must end at the release point.
    mouseMove(c.wx / 2, c.wy / 2);
    mouseButton(SDL_MOUSEBUTTONUP, c.wx / 2, c.wy / 2);
    frame();
    EXPECT_TRUE(in.pointerUp());
    EXPECT_FALSE(in.pointerHeld());
    EXPECT_EQ(in.pointerPosition(), Vec2(static_cast<float>(c.wx / 2), 959.0f - static_cast<float>(c.wy / 2)));
  }
}

TEST_F(ShellTest, FingersBecomeTouchesAndTheFirstOneIsThePointer) {
  open();
  // 0.25 * 540 = 135 across. 0.75 * 960 = 720 down, which flips to 959 - 720 = 239.
  finger(SDL_FINGERDOWN, 77, 0.25f, 0.75f);
  frame();
  const Input& in = world_->input();
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Began);
  EXPECT_EQ(in.touch(0).position, Vec2(135, 239));
  EXPECT_TRUE(in.pointerDown());
  EXPECT_EQ(in.pointerPosition(), Vec2(135, 239));

  // Finger ids are arbitrary numbers. Touches keep the order in which they began, so finger 77
  // stays at index 0 when 91 joins.
  finger(SDL_FINGERDOWN, 91, 0.5f, 0.5f);
  finger(SDL_FINGERMOTION, 77, 0.25f, 0.5f);
  frame();
  ASSERT_EQ(in.touchCount(), 2);
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(in.touch(0).position, Vec2(135, 479));
  EXPECT_EQ(in.touch(1).position, Vec2(270, 479));
  EXPECT_EQ(in.pointerPosition(), Vec2(135, 479)) << "the second finger does not move the pointer";

  // The pointer belongs to the first finger, so it goes up here although the second is still down.
  finger(SDL_FINGERUP, 77, 0.25f, 0.5f);
  frame();
  EXPECT_TRUE(in.pointerUp());
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Ended);
  finger(SDL_FINGERUP, 91, 0.5f, 0.5f);
  frame();
  // A lifted finger is still reported, as ended, in the frame of its release, so the list is empty
  // one frame later.
  frame();
  EXPECT_EQ(in.touchCount(), 0);
}

TEST_F(ShellTest, EscapeIsBackAndEnterIsSubmit) {
  open();
  key(SDLK_ESCAPE);
  frame();
  EXPECT_TRUE(world_->input().backPressed());
  EXPECT_FALSE(world_->input().submitPressed());
  // No key-up was sent for Escape, yet back must read false after this frame: a press lasts for
  // one frame, however long the key is held.
  key(SDLK_RETURN);
  frame();
  EXPECT_TRUE(world_->input().submitPressed());
  EXPECT_FALSE(world_->input().backPressed());
  key(SDLK_ESCAPE, true);  // a held key's repeats are not presses
  frame();
  EXPECT_FALSE(world_->input().backPressed());
}

TEST_F(ShellTest, ResizeToLandscapeReachesTheScreenSize) {
  open();
  // SDL queues the size change as an event, and the frame below picks it up in its pump.
  SDL_SetWindowSize(presenter_->window(), 960, 540);
  frame();
  EXPECT_EQ(world_->input().screenWidth(), 960);
  EXPECT_EQ(world_->input().screenHeight(), 540);
  EXPECT_EQ(screen::width(), 960);
  EXPECT_EQ(screen::height(), 540);
  // Frames now come out landscape, and the pointer flips against the new height.
  std::string error;
  render::Picture img;
  // Reads back what the frame above presented, to show that the drawing itself has the new size
  // and not just the numbers.
  ASSERT_TRUE(presenter_->renderer()->capture(img, &error)) << error;
  EXPECT_EQ(img.width(), 960);
  EXPECT_EQ(img.height(), 540);
  mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10);
  frame();
  // 539 - 10 = 529 against the new height; the old one would have given 949.
  EXPECT_EQ(world_->input().pointerPosition(), Vec2(10, 529));
}

// Keeps each call in order instead of the last state, so that a repeated pause or resume would
// show.
class PauseProbe : public Component {
 public:
  std::vector<bool> calls;
  void onApplicationPause(bool paused) override { calls.push_back(paused); }
};

TEST_F(ShellTest, FocusLossAndMinimisePauseTheAppUntilItIsBack) {
  open();
  auto* probe = world_->createObject("Probe")->addComponent<PauseProbe>();
  frame();
  windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  // Pumping alone has to be enough: the pause takes effect without a world step.
  presenter_->pump(*world_);
  EXPECT_TRUE(world_->paused());
  // Two causes now hold the app back, lost focus and the minimised window. Regaining the focus
  // clears just one, and the app stays paused until the window is restored as well.
  windowEvent(SDL_WINDOWEVENT_MINIMIZED);
  windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  presenter_->pump(*world_);
  EXPECT_TRUE(world_->paused()) << "still minimised";
  windowEvent(SDL_WINDOWEVENT_RESTORED);
  presenter_->pump(*world_);
  EXPECT_FALSE(world_->paused());
  EXPECT_EQ(probe->calls, (std::vector<bool>{true, false})) << "one pause and one resume";
}

// A scripted run has to come out the same whatever happens to the window's focus, so the event
// that pauses an interactive shell does nothing here.
TEST_F(ShellTest, ScriptedRunsIgnoreFocus) {
  open(true);
  windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  presenter_->pump(*world_);
  EXPECT_FALSE(world_->paused());
}

TEST_F(ShellTest, QuitEndsThePump) {
  open();
  // An ordinary frame reports the shell as open, so the false after the quit event can only come
  // from that event.
  EXPECT_TRUE(frame());
  SDL_Event e{};
  e.type = SDL_QUIT;
  push(e);
  EXPECT_FALSE(presenter_->pump(*world_));
}

TEST_F(ShellTest, TheAudioDeviceOpensWithTheShellAndPausesWithTheApp) {
  // The mixer is shared by the whole process, so this also checks that no earlier test left a real
  // one behind.
  ASSERT_TRUE(audio::usingNullMixer());
  open(false, true);
#ifdef HV_HAVE_SDL_AUDIO
  EXPECT_FALSE(audio::usingNullMixer()) << "SDL_mixer on the dummy driver";
#else
  EXPECT_TRUE(audio::usingNullMixer()) << "built without the SDL_mixer backend";
#endif
  windowEvent(SDL_WINDOWEVENT_MINIMIZED);
  presenter_->pump(*world_);
  EXPECT_TRUE(world_->paused());
  presenter_->close(*world_);
  // With the pointer cleared, TearDown does not close the shell a second time.
  presenter_.reset();
  EXPECT_TRUE(audio::usingNullMixer()) << "closing hands back the null mixer";
}

TEST_F(ShellTest, ClipboardRoundTrip) {
  // SDL's clipboard belongs to its video part, which has to be running before text can be stored.
  open();
  ASSERT_TRUE(setClipboardText("KVT-7Q2X"));
  EXPECT_EQ(clipboardText(), "KVT-7Q2X");
}

TEST_F(ShellTest, AnEmptySceneStillShowsSomething) {
  open();
  frame();
  render::Picture img;
  std::string error;
  ASSERT_TRUE(presenter_->renderer()->capture(img, &error)) << error;
  // Counts pixels with a strong red channel. A window merely cleared to a dark colour has none,
  // while a message or a placeholder picture has plenty.
  int bright = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.at(x, y).r > 150) ++bright;
  EXPECT_GT(bright, 500) << "a window without a scene says so";
}

// Characters come as text events and editing as key events. Both have to reach the field that has
// the focus, in the order they were queued.
TEST_F(ShellTest, TypedTextBackspaceAndPasteReachTheFocusedField) {
  open();
  world_->createObject("EventSystem")->addComponent<EventSystem>();
  GameObject* root = world_->createObject("Canvas");
  root->addComponent<RectTransform>();
  root->addComponent<Canvas>();
  GameObject* fieldObj = world_->createObject("Referral", root);
  fieldObj->addComponent<RectTransform>()->setSizeDelta({300, 60});
  fieldObj->addComponent<engine::Image>();
  InputField* field = fieldObj->addComponent<InputField>();
  frame();
  // The field is both selected in the event system and activated, and the assertion below makes
  // sure of the focus before anything is typed.
  EventSystem::current()->setSelectedGameObject(fieldObj);
  field->activateInputField();
  ASSERT_TRUE(field->isFocused());

  auto text = [&](const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = windowId();
    // SDL's text event holds a small fixed array. snprintf cuts longer text to fit and always ends
    // it with a zero.
    std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
    push(e);
  };
  // Two events within one frame: neither may be lost, and they must be joined in order.
  text("KV");
  text("T-7");
  frame();
  EXPECT_EQ(field->text(), "KVT-7");
  key(SDLK_BACKSPACE);
  frame();
  EXPECT_EQ(field->text(), "KVT-");
  // The field holds a single line, so pasting stops at the line break and adds just Q2X to what is
  // there.
  ASSERT_TRUE(setClipboardText("Q2X\nsecond line"));
  SDL_Event paste{};
  paste.type = SDL_KEYDOWN;
  paste.key.windowID = windowId();
  paste.key.keysym.sym = SDLK_v;
  // The modifier travels in the key event itself, so no separate press of Ctrl is needed.
  paste.key.keysym.mod = KMOD_LCTRL;
  push(paste);
  frame();
  EXPECT_EQ(field->text(), "KVT-Q2X") << "one line of the clipboard";
}

TEST(SdlInputMapperTest, WindowPointsScaleToDrawablePixels) {
  // A high-density window: 540 x 960 points, 1080 x 1920 pixels.
  SdlInputMapper mapper;
  // Both axes scale by 2, and the flip uses the height in pixels: point (100, 200) becomes (200,
  // 1919 - 400) = (200, 1519).
  mapper.setSizes(540, 960, 1080, 1920);
  EXPECT_EQ(mapper.toScreen(0, 0), Vec2(0, 1919));
  EXPECT_EQ(mapper.toScreen(100, 200), Vec2(200, 1519));
  Input in;
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 270;
  e.button.y = 480;
  // The result tells whether the event was taken as input.
  EXPECT_TRUE(mapper.feed(e, in));
  e.button.which = SDL_TOUCH_MOUSEID;  // a touch's mouse copy counts once, as the touch
  EXPECT_FALSE(mapper.feed(e, in));
  // Events are fed first and become visible when the frame begins; the press is checked after this
  // call for that reason.
  in.beginFrame();
  EXPECT_TRUE(in.pointerDown());
  EXPECT_EQ(in.pointerPosition(), Vec2(540, 959));
}

// --- Browser links ---

TEST(BrowserTest, OnlyPlainHttpAddressesAreOpenedAsOneArgument) {
  // The scheme may be in capitals, and a port, a bracketed IPv6 host, a query and a fragment are
  // all allowed.
  const char* good[] = {"https://zebedee.example/oauth2/authorize?client_id=a&state=b",
                        "http://127.0.0.1:8080/path#frag", "HTTPS://Example.com", "https://[::1]:9000/"};
  for (const char* u : good) {
    EXPECT_TRUE(isBrowserUrl(u)) << u;
    // The command is a list and not a line of text, so the & in a query stays part of the one
    // address.
    EXPECT_EQ(browserCommand(u), (std::vector<std::string>{"xdg-open", u})) << u;
  }
  // What is refused: other schemes, an empty host, spaces and control characters, a user name
  // before the host, shell characters in the host, and a leading dash that a program could take
  // for an option.
  const char* bad[] = {"javascript:alert(1)",           "file:///etc/passwd",        "ftp://example.com",
                       "https://",                      "http:///path",              "https://exa mple.com",
                       "https://example.com/a b",       "https://example.com/\n",    "https://user@evil.example",
                       "https://a.example;rm -rf ~",    "-https://example.com",      "https://example.com/\x7f",
                       "https://ex$(id).example",       ""};
  for (const char* u : bad) {
    EXPECT_FALSE(isBrowserUrl(u)) << u;
    EXPECT_TRUE(browserCommand(u).empty()) << u;
  }
  std::string error;
  // Refused before any program is started, with the reason put into the error text.
  EXPECT_FALSE(openUrl("file:///etc/passwd", &error));
  EXPECT_FALSE(error.empty());
}

// --- Deep links ---

std::string httpExchange(int port, const std::string& request) {
  // A plain blocking client that sends one request and returns the whole answer.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    // Returned as text, so that a test can also check that nothing listens any more.
    return "connect failed";
  }
  send(fd, request.data(), request.size(), 0);
  std::string out;
  char buf[2048];
  // Reading goes on until recv returns 0, when the other end has closed. The listener must
  // therefore close each connection after its answer, or this loop would wait on.
  ssize_t n;
  while ((n = recv(fd, buf, sizeof buf, 0)) > 0) out.append(buf, static_cast<size_t>(n));
  close(fd);
  return out;
}

TEST(DeepLinkListenerTest, AGetOnLoopbackIsAnsweredAndDeliveredOnPoll) {
  DeepLinkListener listener;
  std::string error;
  // Port 0 lets the system choose a free one, so test runs side by side do not collide. port()
  // gives the number actually taken.
  ASSERT_TRUE(listener.start(0, error)) << error;
  ASSERT_GT(listener.port(), 0);
  EXPECT_EQ(listener.baseUrl(), "http://127.0.0.1:" + std::to_string(listener.port()));
  std::vector<std::string> got;
  // The handler holds a reference to the local list, so it is removed by its id before the test
  // ends.
  int id = addDeepLinkHandler([&](const std::string& url) { got.push_back(url); });

  // The answer comes back although nobody has polled yet: the browser gets its page at once, while
  // the link waits in a queue for poll().
  std::string answer =
      httpExchange(listener.port(), "GET /zbd/callback?code=abc123&state=s1 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  EXPECT_NE(answer.find("200 OK"), std::string::npos) << answer;
  EXPECT_NE(answer.find("return to the game"), std::string::npos);
  EXPECT_TRUE(got.empty()) << "links wait for the main thread";
  EXPECT_EQ(listener.poll(), 1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], listener.baseUrl() + "/zbd/callback?code=abc123&state=s1");
  EXPECT_EQ(lastDeepLink(), got[0]);

  struct Refused {
    const char* request;
    const char* status;
  };
  // In turn: a method other than GET, a path without its leading slash, a control character in the
  // path, no request line at all, and the icon that browsers ask for on their own, which must not
  // pass for a redirect.
  const Refused refused[] = {
      {"POST /zbd/callback HTTP/1.1\r\n\r\n", "405"},
      {"GET zbd HTTP/1.1\r\n\r\n", "400"},
      {"GET /a\x01b HTTP/1.1\r\n\r\n", "400"},
      {"nonsense\r\n\r\n", "400"},
      {"GET /favicon.ico HTTP/1.1\r\n\r\n", "404"},
  };
  for (const Refused& r : refused) {
    std::string a = httpExchange(listener.port(), r.request);
    EXPECT_NE(a.find(r.status), std::string::npos) << r.request << " -> " << a;
  }
  EXPECT_EQ(listener.poll(), 0) << "refused requests deliver nothing";
  removeDeepLinkHandler(id);
  listener.stop();
  // After stop() the port no longer accepts connections.
  EXPECT_EQ(httpExchange(listener.port(), "GET / HTTP/1.1\r\n\r\n"), "connect failed");
}

// Clients that trickle their request in byte by byte neither hold back a real redirect nor keep
// their own connection past the deadline for a whole request.
TEST(DeepLinkListenerTest, SlowClientsDoNotHoldTheRedirectAndRunOutOfTime) {
  DeepLinkListener listener;
  std::string error;
  ASSERT_TRUE(listener.start(0, error)) << error;
  auto connectTo = [&] {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(listener.port()));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    return fd;
  };
  // Read by the three client threads and set by the test, hence atomic.
  std::atomic<bool> done{false};
  // Sized before the threads start and never resized. Each thread writes its own element, so no
  // lock is needed.
  std::vector<std::string> slowAnswers(3);
  std::vector<std::thread> slow;
  for (size_t i = 0; i < slowAnswers.size(); ++i)
    slow.emplace_back([&, i] {
      int fd = connectTo();
      // The blank line that ends a request is missing, so it never becomes complete. It has 244
      // bytes, which at 300 ms each would take about 73 seconds.
      const std::string request = "GET /slow HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Pad: " + std::string(200, 'p');
      // One byte every 300 ms: never long enough apart for a per-read timeout to end it.
      for (size_t k = 0; k < request.size() && !done; ++k) {
        // Without this flag, writing to a connection that the listener has closed would raise
        // SIGPIPE and end the whole test program.
        send(fd, &request[k], 1, MSG_NOSIGNAL);
        // The poll serves as the 300 ms pause, and ends it early once an answer or the closing of
        // the connection arrives.
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 300) > 0) break;
      }
      char buf[512];
      // Bounds the wait for the answer, so a listener that never replies fails the test instead of
      // hanging it.
      timeval tv{5, 0};
      setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
      ssize_t n = recv(fd, buf, sizeof buf, 0);
      if (n > 0) slowAnswers[i].assign(buf, static_cast<size_t>(n));
      close(fd);
    });
  // Gives the slow clients time to connect first, so that the redirect really arrives behind them.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));

  int fd = connectTo();
  timeval tv{5, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  const std::string redirect = "GET /zbd/callback?code=live&state=s2 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  send(fd, redirect.data(), redirect.size(), MSG_NOSIGNAL);
  char buf[512];
  // One read is enough, since the status is at the start of the answer. On a timeout n is negative
  // and the message below says so.
  ssize_t n = recv(fd, buf, sizeof buf, 0);
  close(fd);
  std::string answer = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string("(no answer)");
  EXPECT_NE(answer.find("200 OK"), std::string::npos) << "the redirect waited behind the slow clients: " << answer;
  // Nobody has polled, so the redirect is still queued, and the unfinished requests have added
  // nothing to it.
  EXPECT_EQ(listener.pending(), 1u);

  // Stops the clients from sending more. They then wait for the listener to run out of patience
  // and answer 408.
  done = true;
  // The answers may be read after the joins, when no thread writes to them any longer.
  for (auto& t : slow) t.join();
  for (const std::string& a : slowAnswers) EXPECT_NE(a.find("408"), std::string::npos) << "slow client got: " << a;
  listener.stop();
}

TEST(DeepLinkListenerTest, ListensOnLoopbackOnly) {
  DeepLinkListener listener;
  std::string error;
  ASSERT_TRUE(listener.start(0, error)) << error;
  // The socket's own address is 127.0.0.1, whatever other interfaces the machine has.
  FILE* f = std::fopen("/proc/net/tcp", "r");
  ASSERT_NE(f, nullptr);
  char line[512];
  bool found = false;
  char want[16];
  // The kernel's table prints ports as four capital hex digits, so port 8080 would appear as
  // :1F90.
  std::snprintf(want, sizeof want, ":%04X", listener.port());
  while (std::fgets(line, sizeof line, f)) {
    std::string l = line;
    if (l.find(want) == std::string::npos || l.find(" 0A ") == std::string::npos) continue;  // 0A: listening
    found = true;
    // The table prints the address as one hexadecimal number, which puts the bytes of the loopback
    // address in reverse on a little-endian machine.
    EXPECT_NE(l.find("0100007F" + std::string(want)), std::string::npos) << l;
  }
  std::fclose(f);
  // Without this the test would pass if no row matched and the loop checked nothing.
  EXPECT_TRUE(found);
}

// --- Whole runs ---

class Spinner : public Component {
 public:
  // A quarter turn per second, whatever the length of a step: at 0.05 seconds that is 4.5 degrees.
  void update() override { transform().rotate({0, 90 * world().time().deltaTime(), 0}); }
};

// A floor, a turning box and a sky differ clearly in brightness, which is what the screenshot
// check measures.
void buildTestScene(World& w) {
  GameObject* cam = w.createObject("Main Camera");
  cam->tag = "MainCamera";
  cam->transform().setPosition({0, 3, -6});
  cam->transform().lookAt({0, 0.5f, 0});
  cam->addComponent<Camera>()->clearFlags = ClearFlags::Skybox;
  GameObject* sun = w.createObject("Sun");
  sun->transform().setForward(glm::normalize(Vec3(0.4f, -1, 0.3f)));
  sun->addComponent<DirectionalLight>();
  w.createObject("Floor")->addComponent<MeshRenderer>(meshes::plane(10, 10),
                                                      std::make_shared<Material>(ShaderKind::Lit, Color(0.7f, 0.5f, 0.3f)));
  GameObject* box = w.createObject("Box");
  box->transform().setPosition({0, 0.6f, 0});
  box->addComponent<MeshRenderer>(meshes::box({1, 1, 1}), std::make_shared<Material>(ShaderKind::Lit, Color(0.2f, 0.4f, 0.9f)));
  box->addComponent<Spinner>();
}

TEST(ShellRunTest, OffscreenRunWritesItsScreenshots) {
  useOffscreenDrivers();
  namespace fs = std::filesystem;
  // The process id keeps runs side by side apart. What an earlier run with the same id left behind
  // is removed first.
  fs::path dir = fs::temp_directory_path() / ("hv_shell_run_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path script = dir / "script.json";
  // The temporary stream closes at the end of the statement, so the script is complete on disk
  // before the run reads it. One second at 0.05 per step makes 20 steps, and the screen size is
  // the one expected of the pictures.
  std::ofstream(script) << R"({"dt": 0.05, "screen": [360, 640], "events": [{"wait": 1.0}]})";

  ShellOptions options;
  options.offscreen = true;
  options.dataDir = (dir / "data").string();
  options.scriptPath = script.string();
  options.reportPath = (dir / "report.json").string();
  // Two moments within the second that the script lasts, and one far beyond its end.
  options.screenshots = {{0.2, (dir / "early.png").string()}, {0.9, (dir / "late.png").string()},
                         {30, (dir / "never.png").string()}};
  GameDefinition game;
  game.setUp = [](World& w) { w.registerScene("ShellTest", buildTestScene); };
  // Has to match the name registered in setUp, where the scene's builder is found.
  game.firstScene = "ShellTest";
  // The picture that was never reached does not turn the run into a failure.
  EXPECT_EQ(runWindowed(options, game), 0);

  for (const char* name : {"early.png", "late.png"}) {
    int w = 0, h = 0, n = 0;
    // Asking for 4 channels fixes the layout at four bytes per pixel, whatever n says the file
    // holds.
    unsigned char* px = stbi_load((dir / name).string().c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr) << name << " was not written";
    EXPECT_EQ(w, 360);
    EXPECT_EQ(h, 640);
    // A real picture: the floor, the box and the backdrop differ.
    int minL = 255, maxL = 0;
    for (int i = 0; i < w * h; ++i) {
      int l = (px[4 * i] + px[4 * i + 1] + px[4 * i + 2]) / 3;
      minL = std::min(minL, l);
      maxL = std::max(maxL, l);
    }
    EXPECT_GT(maxL - minL, 60) << name;
    stbi_image_free(px);
  }
  EXPECT_FALSE(fs::exists(dir / "never.png")) << "a moment after the run's end is not captured";
  EXPECT_TRUE(fs::exists(dir / "report.json"));
  // After a failure the folder stays, so the pictures and the report can be looked at.
  if (!HasFailure()) fs::remove_all(dir);
}

TEST(ShellRunTest, AGameWithoutAFirstSceneShowsTheDemoCourt) {
  useOffscreenDrivers();
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("hv_shell_demo_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "script.json") << R"({"dt": 0.05, "screen": [360, 640], "events": [{"wait": 0.5}]})";
  ShellOptions options;
  options.offscreen = true;
  options.dataDir = (dir / "data").string();
  options.scriptPath = (dir / "script.json").string();
  options.screenshots = {{0.4, (dir / "demo.png").string()}};
  // Neither a setUp function nor a first scene is given, so whatever appears in the picture comes
  // from the shell itself.
  GameDefinition game;  // no scenes at all
  EXPECT_EQ(runWindowed(options, game), 0);
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load((dir / "demo.png").string().c_str(), &w, &h, &n, 4);
  ASSERT_NE(px, nullptr);
  // The court's wood fills the lower part, the button's orange sits near the bottom.
  int wood = 0, orange = 0;
  // Rows of a decoded PNG run from the top, so the lower half starts at h / 2.
  for (int y = h / 2; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned char* p = px + 4 * (y * w + x);
      if (p[0] > 150 && p[1] > 90 && p[1] < 190 && p[2] < 120) ++wood;
      // Rows below 85 percent of the height, past 544 of 640, with a stronger red and less blue
      // than the wood needs.
      if (y > h * 0.85 && p[0] > 220 && p[1] > 80 && p[1] < 200 && p[2] < 80) ++orange;
    }
  stbi_image_free(px);
  // A tenth of the picture is 23040 pixels, a fifth of the half that is searched.
  EXPECT_GT(wood, w * h / 10) << "the court floor";
  EXPECT_GT(orange, 500) << "the shadow button";
  if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
