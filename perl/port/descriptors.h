// Run-time descriptors held for the length of a process start: each closes or
// puts back what it holds when it goes, so that a failure (or a fatal error
// raised through an interpreter service) leaves the process's descriptors as
// they were. None of them changes errno.
#pragma once

// A descriptor that is closed with its holder unless released.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { close(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return fd_; }
  int release();
  void close();

 private:
  int fd_;
};

// One of the standard descriptors 0, 1 and 2 made another descriptor for a
// child to inherit, with a duplicate of the original kept to put it back.
class StandardSwap {
 public:
  // Keeps the duplicate; saved() tells whether that worked. With
  // `may_be_closed`, a standard descriptor that is not open counts as saved
  // (putting it back closes it again).
  explicit StandardSwap(int standard, bool may_be_closed = false);
  ~StandardSwap() { restore(); }
  StandardSwap(const StandardSwap&) = delete;
  StandardSwap& operator=(const StandardSwap&) = delete;

  bool saved() const { return saved_; }
  // The duplicate of the standard descriptor as it was; -1 when it was closed.
  int original() const { return original_; }
  // Makes `fd` the standard descriptor; false when that fails.
  bool replace_with(int fd);
  // Puts the original back and releases the duplicate; false when the
  // original could not be put back. Once done, it does nothing.
  bool restore();

 private:
  int standard_;
  int original_ = -1;  // the duplicate; -1 when the standard one was closed
  bool saved_ = false;
  bool replaced_ = false;
};
