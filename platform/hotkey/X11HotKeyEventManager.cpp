/*
 * Registers global shortcuts on an X server through xcb. The public manager forwards every call to
 * a Connection, which opens the display, finds the screen's root window and starts an event thread
 * that polls the X socket and a self-pipe. Registering maps a virtual key code and modifier bits
 * to an X keycode and mask, grabs the key under every lock-key variant and records the grab. The
 * event thread matches presses against those records and passes the identifier to handlers, newest
 * first. Two mutexes guard the maps both threads share.
 */
#include "platform/hotkey/X11HotKeyEventManager.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xproto.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace pellora {
namespace {

// grab() maps this error code to kHotKeyExists; any other grab error becomes kEventInternal.
constexpr std::uint8_t kBadAccess = 10;

// Grabs are taken once per state of the two lock keys, so the shortcut works with either on.
constexpr std::array<std::uint16_t, 4> kLockVariants{0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                                     XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
// These lock bits are stripped from a press's state before matching, mirroring the variants taken
// at grab time.
constexpr std::uint16_t kIgnoredModifiers = XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2;
constexpr std::uint16_t kModifierBits = 0xFF;  // the state's bits above these are buttons

// Keysyms of the letter keys by their virtual key code on the ANSI layout.
std::optional<xcb_keysym_t> letterKeysym(std::uint32_t keyCode) {
  static const std::map<std::uint32_t, char> letters{
      {0, 'a'},  {1, 's'},  {2, 'd'},  {3, 'f'},  {4, 'h'},  {5, 'g'},  {6, 'z'},
      {7, 'x'},  {8, 'c'},  {9, 'v'},  {11, 'b'}, {12, 'q'}, {13, 'w'}, {14, 'e'},
      {15, 'r'}, {16, 'y'}, {17, 't'}, {31, 'o'}, {32, 'u'}, {34, 'i'}, {35, 'p'},
      {37, 'l'}, {38, 'j'}, {40, 'k'}, {45, 'n'}, {46, 'm'}};
  const auto found = letters.find(keyCode);
  if (found == letters.end()) {
    return std::nullopt;
  }
  return static_cast<xcb_keysym_t>(found->second);  // Latin-1 letters are their own keysyms
}

// Each known bit is cleared as it is translated, so any leftover bit is a modifier X cannot
// express and fails the conversion; for example kCommandKey|kShiftKey gives
// XCB_MOD_MASK_4|XCB_MOD_MASK_SHIFT.
std::optional<std::uint16_t> x11Modifiers(std::uint32_t modifiers) {
  constexpr std::array<std::pair<std::uint32_t, std::uint16_t>, 4> table{{
      {HotKeyEventManager::kCommandKey, XCB_MOD_MASK_4},
      {HotKeyEventManager::kShiftKey, XCB_MOD_MASK_SHIFT},
      {HotKeyEventManager::kOptionKey, XCB_MOD_MASK_1},
      {HotKeyEventManager::kControlKey, XCB_MOD_MASK_CONTROL},
  }};
  std::uint16_t result = 0;
  for (const auto& [bit, mask] : table) {
    if (modifiers & bit) {
      result |= mask;
      modifiers &= ~bit;
    }
  }
  if (modifiers != 0) {
    return std::nullopt;
  }
  return result;
}

}  // namespace

// Owns the display connection and all state shared with the event thread. When connecting fails,
// it still exists with xcb_ null, so registerHotKey answers kEventInternal.
class X11HotKeyEventManager::Connection {
 public:
  explicit Connection(const std::string& displayName);
  ~Connection();

  Result install(EventHandler handler);
  void remove(Reference handler);
  Result registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers,
                        HotKeyIdentifier identifier);
  void unregisterHotKey(Reference hotKey);

 private:
  // One registered shortcut: the resolved X keycode, the mask without lock bits, and the
  // identifier handed to handlers.
  struct Grab {
    xcb_keycode_t keycode = 0;
    std::uint16_t modifiers = 0;
    HotKeyIdentifier identifier;
  };

  bool connected() const { return xcb_ != nullptr; }
  std::optional<xcb_keycode_t> keycodeFor(xcb_keysym_t keysym);
  Status grab(xcb_keycode_t keycode, std::uint16_t modifiers);
  void ungrab(xcb_keycode_t keycode, std::uint16_t modifiers);
  void wakeEventThread();
  void runEventLoop();
  void handleEvent(const xcb_generic_event_t& event);
  void dispatch(HotKeyIdentifier identifier);

  xcb_connection_t* xcb_ = nullptr;
  xcb_window_t root_ = 0;
  // Self-pipe that other threads write to, so the event thread's poll returns and it rechecks its
  // queue and stopping_.
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  std::atomic<bool> stopping_ = false;
  Reference nextReference_ = 1;  // main queue only

  std::mutex handlersMutex_;  // also held while handlers run, so removal waits for them
  std::map<Reference, EventHandler> handlers_;
  std::mutex grabsMutex_;
  std::map<Reference, Grab> grabs_;

  // Event thread only: X repeats a held key as a release and a press with the same time.
  std::optional<std::pair<xcb_keycode_t, xcb_timestamp_t>> lastRelease_;
  std::thread eventThread_;
};

X11HotKeyEventManager::Connection::Connection(const std::string& displayName) {
  int screenNumber = 0;
  // An empty display name makes xcb use $DISPLAY, and screenNumber receives the screen the name
  // selects.
  xcb_connection_t* xcb =
      xcb_connect(displayName.empty() ? nullptr : displayName.c_str(), &screenNumber);
  if (xcb_connection_has_error(xcb)) {
    // xcb_connect returns a connection object even on failure, and that object still has to be
    // released with xcb_disconnect.
    xcb_disconnect(xcb);
    return;
  }
  auto screens = xcb_setup_roots_iterator(xcb_get_setup(xcb));
  // Walks the roots iterator to the selected screen; running out leaves rem at 0, and the
  // connection is then dropped.
  for (int i = 0; i < screenNumber && screens.rem > 0; ++i) {
    xcb_screen_next(&screens);
  }
  int pipeEnds[2];
  // Non-blocking ends keep wakeEventThread from ever blocking on a full pipe and let the drain
  // loop stop once the pipe is empty.
  if (screens.rem == 0 || pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
    xcb_disconnect(xcb);
    return;
  }
  xcb_ = xcb;
  root_ = screens.data->root;
  wakeRead_ = pipeEnds[0];
  wakeWrite_ = pipeEnds[1];
  // The thread starts last, after every member it reads has been set.
  eventThread_ = std::thread([this] { runEventLoop(); });
}

X11HotKeyEventManager::Connection::~Connection() {
  if (!connected()) {
    return;
  }
  // stopping_ is set before the wake so the loop sees it when poll returns, and the join comes
  // before disconnect because the thread still uses the connection.
  stopping_ = true;
  wakeEventThread();
  eventThread_.join();
  xcb_disconnect(xcb_);  // the server drops every grab of the connection
  close(wakeRead_);
  close(wakeWrite_);
}

HotKeyEventManager::Result X11HotKeyEventManager::Connection::install(EventHandler handler) {
  // Handlers and grabs draw from one counter, so a reference is unique across both maps.
  const Reference reference = nextReference_++;
  std::lock_guard lock(handlersMutex_);
  handlers_.emplace(reference, std::move(handler));
  return {kNoError, reference};
}

void X11HotKeyEventManager::Connection::remove(Reference handler) {
  std::lock_guard lock(handlersMutex_);
  handlers_.erase(handler);
}

HotKeyEventManager::Result X11HotKeyEventManager::Connection::registerHotKey(
    std::uint32_t keyCode, std::uint32_t modifiers, HotKeyIdentifier identifier) {
  const auto keysym = letterKeysym(keyCode);
  const auto x11Mask = x11Modifiers(modifiers);
  // An unknown letter key or an unsupported modifier is invalid whether or not a display is
  // connected.
  if (!keysym || !x11Mask) {
    return {kHotKeyInvalid, std::nullopt};
  }
  if (!connected()) {
    return {kEventInternal, std::nullopt};
  }
  const auto keycode = keycodeFor(*keysym);
  if (!keycode) {
    return {kHotKeyInvalid, std::nullopt};
  }
  {
    // The server lets a client grab the same combination twice and drops both at one ungrab.
    std::lock_guard lock(grabsMutex_);
    for (const auto& [reference, existing] : grabs_) {
      if (existing.keycode == *keycode && existing.modifiers == *x11Mask) {
        return {kHotKeyExists, std::nullopt};
      }
    }
  }
  // A failed grab has already undone any variants it took, so nothing is recorded.
  const Status status = grab(*keycode, *x11Mask);
  if (status != kNoError) {
    return {status, std::nullopt};
  }
  const Reference reference = nextReference_++;
  std::lock_guard lock(grabsMutex_);
  grabs_.emplace(reference, Grab{*keycode, *x11Mask, identifier});
  return {kNoError, reference};
}

void X11HotKeyEventManager::Connection::unregisterHotKey(Reference hotKey) {
  std::optional<Grab> released;
  {
    std::lock_guard lock(grabsMutex_);
    const auto found = grabs_.find(hotKey);
    if (found == grabs_.end()) {
      return;
    }
    released = found->second;
    grabs_.erase(found);
  }
  // The record is erased under the lock first, so the event thread stops matching it before the
  // server releases the key.
  ungrab(released->keycode, released->modifiers);
}

// The first key code that carries the keysym, looking at every key's first symbol before any
// key's second one.
std::optional<xcb_keycode_t> X11HotKeyEventManager::Connection::keycodeFor(xcb_keysym_t keysym) {
  const xcb_setup_t* setup = xcb_get_setup(xcb_);
  const int count = setup->max_keycode - setup->min_keycode + 1;
  auto* reply = xcb_get_keyboard_mapping_reply(
      xcb_, xcb_get_keyboard_mapping(xcb_, setup->min_keycode, count), nullptr);
  // Waiting for the reply can move pending events into xcb's queue without the socket staying
  // readable, so the event thread is woken to drain them.
  wakeEventThread();
  if (reply == nullptr) {
    return std::nullopt;
  }
  const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(reply);
  const int perKey = reply->keysyms_per_keycode;
  const int available = xcb_get_keyboard_mapping_keysyms_length(reply);
  std::optional<xcb_keycode_t> result;
  // The search goes column by column: column 0 of every key before any key's column 1. Example:
  // with 2 symbols per key, key 3's second symbol sits at index 7.
  for (int column = 0; column < perKey && !result; ++column) {
    // `available` keeps the index inside a reply shorter than count times perKey.
    for (int key = 0; key < count && key * perKey + column < available; ++key) {
      if (symbols[key * perKey + column] == keysym) {
        result = static_cast<xcb_keycode_t>(setup->min_keycode + key);
        break;
      }
    }
  }
  std::free(reply);
  return result;
}

// Takes every lock variant or none: a variant held by another client undoes the others.
HotKeyEventManager::Status X11HotKeyEventManager::Connection::grab(xcb_keycode_t keycode,
                                                                   std::uint16_t modifiers) {
  std::array<xcb_void_cookie_t, kLockVariants.size()> cookies{};
  for (std::size_t i = 0; i < kLockVariants.size(); ++i) {
    // All four requests are sent before any is checked, so their answers come back in one round
    // trip.
    cookies[i] = xcb_grab_key_checked(xcb_, 1, root_, modifiers | kLockVariants[i], keycode,
                                      XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
  }
  Status status = kNoError;
  std::vector<std::uint16_t> taken;
  for (std::size_t i = 0; i < kLockVariants.size(); ++i) {
    xcb_generic_error_t* error = xcb_request_check(xcb_, cookies[i]);
    if (error == nullptr) {
      taken.push_back(modifiers | kLockVariants[i]);
      continue;
    }
    // Only the first failure sets the status; later errors are just freed.
    if (status == kNoError) {
      status = error->error_code == kBadAccess ? kHotKeyExists : kEventInternal;
    }
    std::free(error);
  }
  // The variants that did succeed are released, so a partial grab does not linger.
  if (status != kNoError) {
    for (std::uint16_t variant : taken) {
      xcb_ungrab_key(xcb_, keycode, root_, variant);
    }
    xcb_flush(xcb_);
  }
  wakeEventThread();  // waiting for the replies may have queued events the thread has not seen
  return status;
}

void X11HotKeyEventManager::Connection::ungrab(xcb_keycode_t keycode, std::uint16_t modifiers) {
  for (std::uint16_t variant : kLockVariants) {
    xcb_ungrab_key(xcb_, keycode, root_, modifiers | variant);
  }
  // The flush sends the ungrabs now instead of leaving them in the output buffer.
  xcb_flush(xcb_);
  wakeEventThread();
}

void X11HotKeyEventManager::Connection::wakeEventThread() {
  const char byte = 0;
  // A full pipe already means a pending wake-up.
  [[maybe_unused]] const ssize_t written = write(wakeWrite_, &byte, 1);
}

void X11HotKeyEventManager::Connection::runEventLoop() {
  std::array<pollfd, 2> watched{
      {{xcb_get_file_descriptor(xcb_), POLLIN, 0}, {wakeRead_, POLLIN, 0}}};
  // Each pass drains queued events, then blocks in poll until the X socket has data or a wake byte
  // arrives. The loop ends on stopping_, a broken connection, or a poll failure other than EINTR.
  while (!stopping_) {
    // Also drains events another thread's request read into the connection's queue.
    while (xcb_generic_event_t* event = xcb_poll_for_event(xcb_)) {
      handleEvent(*event);
      std::free(event);
    }
    if (xcb_connection_has_error(xcb_)) {
      return;  // the display went away; no more presses
    }
    if (poll(watched.data(), watched.size(), -1) < 0 && errno != EINTR) {
      return;
    }
    if (watched[1].revents & POLLIN) {
      char buffer[64];
      // Reading the pipe until it is empty folds several wake-ups into one pass.
      while (read(wakeRead_, buffer, sizeof buffer) > 0) {
      }
    }
  }
}

void X11HotKeyEventManager::Connection::handleEvent(const xcb_generic_event_t& event) {
  // Clears the bit X sets on events delivered through SendEvent, so those are matched like
  // ordinary ones.
  const std::uint8_t type = event.response_type & 0x7F;
  if (type == XCB_KEY_RELEASE) {
    const auto& release = reinterpret_cast<const xcb_key_release_event_t&>(event);
    lastRelease_ = std::pair{release.detail, release.time};
    return;
  }
  if (type != XCB_KEY_PRESS) {
    return;
  }
  const auto& press = reinterpret_cast<const xcb_key_press_event_t&>(event);
  // Example: holding a key yields a release at time 5000 and a press at time 5000 with the same
  // keycode, so the press is dropped. Any press clears the record, so only the release directly
  // before it counts.
  const bool repeated = lastRelease_ == std::pair{press.detail, press.time};
  lastRelease_.reset();
  if (repeated) {
    return;
  }
  // Keeps only modifier bits and drops the lock keys, so a press with a lock key on matches a grab
  // stored without it.
  const std::uint16_t modifiers = press.state & kModifierBits & ~kIgnoredModifiers;
  std::optional<HotKeyIdentifier> identifier;
  {
    std::lock_guard lock(grabsMutex_);
    for (const auto& [reference, grab] : grabs_) {
      if (grab.keycode == press.detail && grab.modifiers == modifiers) {
        identifier = grab.identifier;
      }
    }
  }
  // Dispatch happens after grabsMutex_ is released, so a handler may register or unregister
  // shortcuts.
  if (identifier) {
    dispatch(*identifier);
  }
}

void X11HotKeyEventManager::Connection::dispatch(HotKeyIdentifier identifier) {
  std::lock_guard lock(handlersMutex_);
  // References only grow, so walking in reverse reaches the newest handler first; the first result
  // other than kEventNotHandled stops the walk.
  for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it) {
    if (it->second(identifier) != kEventNotHandled) {
      return;
    }
  }
}

// Connecting happens here; a failure leaves an unconnected Connection instead of throwing.
X11HotKeyEventManager::X11HotKeyEventManager(const std::string& displayName)
    : connection_(std::make_unique<Connection>(displayName)) {}

// Defined where Connection is a complete type, so unique_ptr can destroy it, which stops and joins
// the event thread.
X11HotKeyEventManager::~X11HotKeyEventManager() = default;

HotKeyEventManager::Result X11HotKeyEventManager::installEventHandler(EventHandler handler) {
  return connection_->install(std::move(handler));
}

void X11HotKeyEventManager::removeEventHandler(Reference handler) {
  connection_->remove(handler);
}

HotKeyEventManager::Result X11HotKeyEventManager::registerHotKey(std::uint32_t keyCode,
                                                                 std::uint32_t modifiers,
                                                                 HotKeyIdentifier identifier) {
  return connection_->registerHotKey(keyCode, modifiers, identifier);
}

void X11HotKeyEventManager::unregisterHotKey(Reference hotKey) {
  connection_->unregisterHotKey(hotKey);
}

}  // namespace pellora
