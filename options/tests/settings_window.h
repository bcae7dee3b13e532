// Top-level windows of the test's own process that take part in the
// settings-change broadcast: one that records what it receives, and one whose
// thread never takes messages (a hung program).
#pragma once
#include <windows.h>

#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace options_test {

class RecordingWindow {
 public:
  RecordingWindow();
  ~RecordingWindow();
  RecordingWindow(const RecordingWindow&) = delete;
  RecordingWindow& operator=(const RecordingWindow&) = delete;
  // The settings-change messages received: word parameter and text.
  std::vector<std::pair<WPARAM, std::string>> received() const;

 private:
  static LRESULT CALLBACK procedure(HWND, UINT, WPARAM, LPARAM);
  void run();

  mutable std::mutex mutex_;
  std::vector<std::pair<WPARAM, std::string>> received_;
  HANDLE ready_;
  DWORD thread_id_ = 0;
  std::thread thread_;
};

class HungWindow {
 public:
  HungWindow();
  ~HungWindow();
  HungWindow(const HungWindow&) = delete;
  HungWindow& operator=(const HungWindow&) = delete;

 private:
  HANDLE ready_;
  HANDLE release_;
  std::thread thread_;
};

}  // namespace options_test
