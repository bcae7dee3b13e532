/*
 * Provides two windows, each on a thread of its own, that a broadcast from another process
 * reaches. Both constructors block on an event until the window has been created, so a test can
 * start options right after them. The recorder pumps messages and copies settings changes into a
 * list shared under a mutex; the hung window's thread sleeps until its destructor releases it.
 */
#include "settings_window.h"

namespace options_test {

namespace {

constexpr char kRecorderClass[] = "OptionsTestRecorder";

}  // namespace

// The thread is the last member, so the mutex, the list and the event exist before run touches
// them.
RecordingWindow::RecordingWindow()
    : ready_(CreateEventA(nullptr, TRUE, FALSE, nullptr)), thread_([this] { run(); }) {
  WaitForSingleObject(ready_, INFINITE);
}

RecordingWindow::~RecordingWindow() {
  // WM_QUIT makes GetMessageA return 0, which ends the loop in run. Posting needs the thread's
  // queue, which run creates before it sets the event.
  PostThreadMessageA(thread_id_, WM_QUIT, 0, 0);
  thread_.join();
  CloseHandle(ready_);
}

std::vector<std::pair<WPARAM, std::string>> RecordingWindow::received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

LRESULT CALLBACK RecordingWindow::procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_WININICHANGE) {
    auto* self = reinterpret_cast<RecordingWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    // Messages sent while CreateWindowExA runs arrive before the pointer is stored, so it can
    // still be null here.
    if (self) {
      std::lock_guard lock(self->mutex_);
      // The text is copied at once because the sender's pointer need not outlive the message; a
      // null one is recorded as empty text.
      self->received_.emplace_back(
          wparam, lparam ? std::string(reinterpret_cast<const char*>(lparam)) : std::string());
    }
    return 0;
  }
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

void RecordingWindow::run() {
  thread_id_ = GetCurrentThreadId();
  WNDCLASSA cls{};
  cls.lpfnWndProc = procedure;
  cls.hInstance = GetModuleHandleA(nullptr);
  cls.lpszClassName = kRecorderClass;
  // The class stays registered after the window is gone, so a second recorder's registration fails
  // and its window uses the existing class.
  RegisterClassA(&cls);
  HWND hwnd = CreateWindowExA(0, kRecorderClass, "recorder", WS_POPUP, 0, 0, 10, 10, nullptr,
                              nullptr, cls.hInstance, nullptr);
  SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  MSG msg;
  PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue exists from here
  SetEvent(ready_);
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  DestroyWindow(hwnd);
}

HungWindow::HungWindow()
    : ready_(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
      release_(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
      thread_([this] {
        HWND hwnd = CreateWindowExA(0, "STATIC", "hung", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                    nullptr, nullptr);
        SetEvent(ready_);
        WaitForSingleObject(release_, INFINITE);  // takes no message meanwhile
        // A window can be destroyed only by the thread that created it, so the destructor signals
        // this thread instead of doing it itself.
        DestroyWindow(hwnd);
      }) {
  WaitForSingleObject(ready_, INFINITE);
}

HungWindow::~HungWindow() {
  SetEvent(release_);
  thread_.join();
  CloseHandle(ready_);
  CloseHandle(release_);
}

}  // namespace options_test
