// The socket layer against the platform's Windows Sockets (the system's under
// Wine, the stand-in on the host), over 127.0.0.1 only.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "harness.h"
#include "port/nt_socket.h"
#include "testenv.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <winsock.h>
#else
#include <fcntl.h>

#include "ntlayer/crt.h"
#include "ntlayer/winsock.h"
using ntwsock::WSACleanup;
using ntwsock::WSADATA;
using ntwsock::WSAGetLastError;
using ntwsock::WSAStartup;
#endif

namespace {

constexpr int kInet = 2, kStream = 1, kDatagram = 2;

// A 16-byte IPv4 address: family, port (network order), 127.0.0.1.
std::string loopback(uint16_t port) {
  // The port goes in high byte first: 8080 is 0x1F90, so byte 2 is 0x1F and byte 3 is 0x90. Port 0
  // lets the system choose one at bind, and own_address then reads it back.
  std::string a(16, '\0');
  a[0] = 2;
  a[2] = static_cast<char>(port >> 8);
  a[3] = static_cast<char>(port & 0xFF);
  a[4] = 127;
  a[7] = 1;
  return a;
}

// A scalar's bytes, zero bytes included.
std::string bytes_of(PortScalar* s) {
  size_t length = 0;
  const char* text = interp().string_value(s, &length);
  return std::string(text, length);
}

uint16_t port_of(const std::string& address) {
  // Without the casts to unsigned char, a byte such as 0x90 could be widened as a negative number
  // and overwrite the high byte with ones.
  return static_cast<uint16_t>((static_cast<unsigned char>(address[2]) << 8) | static_cast<unsigned char>(address[3]));
}

std::string own_address(nt_socket_t s) {
  char buffer[256];
  int length = sizeof buffer;
  // A failure gives an empty string, which the 16-byte size check in connect_pair catches.
  if (nt_getsockname(s, buffer, &length) != 0) return "";
  return std::string(buffer, length);
}

// The three socket members decide what TearDown closes. Tests that open their own sockets store
// them in these members, so that they are closed even when an ASSERT leaves the test early. A test
// that closes a member itself sets it back to NT_INVALID_SOCKET, or it would be closed twice.
class SocketLayer : public ::testing::Test {
 protected:
  void SetUp() override { harness::install(); }

  // A TCP listener on 127.0.0.1 with a connected client and the accepted end.
  void connect_pair() {
    listener_ = nt_socket(kInet, kStream, 0);
    ASSERT_NE(listener_, NT_INVALID_SOCKET);
    std::string any_port = loopback(0);
    ASSERT_EQ(nt_bind(listener_, any_port.data(), 16), 0);
    ASSERT_EQ(nt_listen(listener_, 5), 0);
    // The listener was bound to port 0, so the address to connect to is known only now.
    const std::string address = own_address(listener_);
    ASSERT_EQ(address.size(), 16u);
    client_ = nt_socket(kInet, kStream, 0);
    ASSERT_EQ(nt_connect(client_, address.data(), 16), 0);
    char peer[1024];
    int peer_length = sizeof peer;
    server_ = nt_accept(listener_, peer, &peer_length);
    ASSERT_NE(server_, NT_INVALID_SOCKET);
    ASSERT_EQ(peer_length, 16);
    // The length is given because the address holds zero bytes, at which a plain C string would
    // end.
    EXPECT_EQ(std::string(peer + 4, 4), std::string("\x7f\0\0\x01", 4));
    EXPECT_EQ(port_of(std::string(peer, 16)), port_of(own_address(client_)));
  }

  void TearDown() override {
    for (nt_socket_t s : {client_, server_, listener_})
      if (s != NT_INVALID_SOCKET) nt_closesocket(static_cast<uint32_t>(s));
  }

  // select through the argument stack: the three sets and the timeout after a
  // slot at `base`; gives what it left above base.
  std::vector<PortScalar*> select(int context, PortScalar* r, PortScalar* w, PortScalar* e, PortScalar* t) {
    auto& stack = harness::stack();
    stack = {harness::scalar(), r, w, e, t};
    // The base is slot 0, so the four arguments lie in slots 1 to 4. nt_select returns the index
    // of the last value it left: a top of 2 means that slots 1 and 2 hold results. They are copied
    // out because the next call replaces the stack.
    const int positions[1] = {0};
    const int top = nt_select(context, positions);
    return std::vector<PortScalar*>(stack.begin() + 1, stack.begin() + 1 + top);
  }

  nt_socket_t listener_ = NT_INVALID_SOCKET, client_ = NT_INVALID_SOCKET, server_ = NT_INVALID_SOCKET;
};

// Builds the bytes of a socket set: a 4-byte count, then 4 bytes for each socket, low byte first.
// image({5}, 1) is 01 00 00 00 05 00 00 00 AA. The extra AA bytes stand behind the listed sockets
// and show whether a call writes past them.
std::string image(std::vector<uint32_t> numbers, size_t extra = 0) {
  std::string out;
  auto put = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  put(static_cast<uint32_t>(numbers.size()));
  for (uint32_t n : numbers) put(n);
  out.append(extra, '\xAA');
  return out;
}

TEST_F(SocketLayer, TcpConnectSendAndReceive) {
  connect_pair();
  ASSERT_EQ(nt_send(client_, "hello", 5, 0), 5);
  char buffer[64] = {};
  char from[1024] = {};
  int from_length = sizeof from;
  ASSERT_EQ(nt_recvfrom(server_, buffer, sizeof buffer, 0, from, &from_length), 5);
  EXPECT_EQ(std::string(buffer, 5), "hello");
  // A connected stream socket names no sender: the length stays as passed.
  EXPECT_EQ(from_length, 1024);
  // Ends the client's sending side only. With all data already read, the server's next receive
  // returns 0 for the end of the stream.
  EXPECT_EQ(nt_shutdown(client_, 1), 0);
  EXPECT_EQ(nt_recvfrom(server_, buffer, sizeof buffer, 0, from, &from_length), 0);

  char peer[256];
  int peer_length = sizeof peer;
  ASSERT_EQ(nt_getpeername(server_, peer, &peer_length), 0);
  EXPECT_EQ(std::string(peer, 16), own_address(client_));
}

TEST_F(SocketLayer, UdpSendtoAndRecvfromNameTheSender) {
  nt_socket_t a = nt_socket(kInet, kDatagram, 0), b = nt_socket(kInet, kDatagram, 0);
  // Stored in the fixture's members so that TearDown closes both sockets.
  listener_ = a;
  client_ = b;
  std::string any_port = loopback(0);
  ASSERT_EQ(nt_bind(a, any_port.data(), 16), 0);
  ASSERT_EQ(nt_bind(b, any_port.data(), 16), 0);
  const std::string to = own_address(a);
  ASSERT_EQ(nt_sendto(b, "datagram", 8, 0, to.data(), 16), 8);
  char buffer[64];
  char from[1024];
  int from_length = sizeof from;
  ASSERT_EQ(nt_recvfrom(a, buffer, sizeof buffer, 0, from, &from_length), 8);
  EXPECT_EQ(from_length, 16);
  EXPECT_EQ(std::string(from, 16), own_address(b));
}

TEST_F(SocketLayer, FailuresLeaveTheWindowsSocketsCodeInErrno) {
  connect_pair();
  char buffer[256];
  int length = sizeof buffer;
  // 1 is no socket of ours.
  errno = 0;
  EXPECT_EQ(nt_getsockname(1, buffer, &length), -1);
  EXPECT_EQ(errno, 10038);
  // Taken while the listener is still open. Once it is closed nobody listens on that port, so the
  // connect below is refused with 10061.
  const std::string closed = own_address(listener_);
  nt_closesocket(static_cast<uint32_t>(listener_));
  listener_ = NT_INVALID_SOCKET;
  nt_socket_t s = nt_socket(kInet, kStream, 0);
  server_ = s;
  EXPECT_EQ(nt_connect(s, closed.data(), 16), -1);
  EXPECT_EQ(errno, 10061);
  char type[4];
  int type_length = sizeof type;
  ASSERT_EQ(nt_getsockopt(s, 0xFFFF, 0x1008, type, &type_length), 0);
  // The option comes back as a 4-byte integer with its low byte first, so the type 1 is found in
  // byte 0.
  EXPECT_EQ(type[0], kStream);
}

TEST_F(SocketLayer, StartsOnceAndCleansUpAtExit) {
  nt_socket_t s = nt_socket(kInet, kStream, 0);
  ASSERT_NE(s, NT_INVALID_SOCKET);
  nt_closesocket(static_cast<uint32_t>(s));
  // A duplicate is opened, because fclose closes the descriptor and the process still needs its
  // own descriptor 0.
  FILE* f = nt_fdopen(_dup(0), "r");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  // By now a socket call, nt_fdopen and this direct call have each had a chance to start the
  // sockets. Windows Sockets counts its start-ups, so a second one would make the second
  // WSACleanup below succeed.
  winsock_startup();
  // One start-up stands: one clean-up ends it, a second finds nothing started.
  EXPECT_EQ(WSACleanup(), 0);
  EXPECT_EQ(WSACleanup(), -1);
  EXPECT_EQ(WSAGetLastError(), 10093);
  // Started again for the clean-up that the start-up registered for the exit.
  WSADATA data;
  ASSERT_EQ(WSAStartup(0x0101, &data), 0);
  EXPECT_EQ(data.wVersion, 0x0101);
}

// In a process of its own: the start-up once, the clean-up at exit; on the
// host, where the stand-in logs its calls and can refuse, its fatal texts.
TEST_F(SocketLayer, StartUpInAProcessOfItsOwn) {
  const std::string probe = testenv::probe_path();
  EXPECT_EQ(testenv::run_child(probe, "portprobe winsock"), "started\n");
#ifndef _WIN32
  const std::string log = testenv::join(testenv::fresh_dir(), "winsock.log");
  // The child inherits the environment, which is how the log's path and the start-up control below
  // reach it.
  testenv::set_env("NTLAYER_WINSOCK_LOG", log.c_str());
  EXPECT_EQ(testenv::run_child(probe, "portprobe winsock"), "started\n");
  EXPECT_EQ(testenv::read_file(log), "WSAStartup 0101\nWSACleanup\n");
  const struct {
    const char* control;
    const char* out;
  } failures[] = {
      {"fail", "fatal: Unable to locate winsock library!\n"},
      {"0202", "fatal: could not find version 1 of winsock dll\n"},
      {"0102", "fatal: could not find version 1 of winsock dll\n"},
  };
  for (const auto& f : failures) {
    // The log is removed before each run so that the comparison sees the lines of this child only.
    std::remove(log.c_str());
    testenv::set_env("NTLAYER_WINSOCK_STARTUP", f.control);
    EXPECT_EQ(testenv::run_child(probe, "portprobe winsock"), f.out) << f.control;
    // No clean-up is registered for a start-up that failed.
    EXPECT_EQ(testenv::read_file(log), "WSAStartup 0101\n") << f.control;
  }
  // Both variables are unset again, since they would otherwise reach children started by later
  // tests in this process.
  testenv::set_env("NTLAYER_WINSOCK_STARTUP", nullptr);
  testenv::set_env("NTLAYER_WINSOCK_LOG", nullptr);
#endif
}

TEST_F(SocketLayer, EachSocketOnlyOpenGivesANewMarker) {
  nt_socket_t s = nt_socket(kInet, kStream, 0);
  listener_ = s;
  // Each marker is a block of its own, so the count must rise by two for two opens of the same
  // socket. The caller owns the markers and releases them through the interpreter; the socket
  // stays open until TearDown.
  const long blocks = harness::outstanding_blocks();
  sock_marker* in = nt_socket_fdopen(s, "r");
  sock_marker* out = nt_socket_fdopen(s, "w");
  ASSERT_NE(in, nullptr);
  ASSERT_NE(out, nullptr);
  EXPECT_NE(in, out);
  for (sock_marker* m : {in, out}) {
    EXPECT_EQ(m->flag, 1);
    EXPECT_EQ(m->descriptor, static_cast<uint32_t>(s));
  }
  EXPECT_EQ(harness::outstanding_blocks(), blocks + 2);
  interp().release(in);
  interp().release(out);
  // A run-time descriptor is no socket number.
  int ends[2];
  ASSERT_EQ(_pipe(ends, 256, _O_BINARY), 0);
  errno = 0;
  // A plain low descriptor could happen to equal the number of the live socket above. The large
  // offset keeps the value away from it, so the refusal does not depend on chance.
  EXPECT_EQ(nt_socket_fdopen(static_cast<nt_socket_t>(ends[0]) + 0x100000, "r"), nullptr);
  EXPECT_EQ(errno, 10038);
  _close(ends[0]);
  _close(ends[1]);
}

// The run-time descriptors up to a live socket's number in use, a pipe's
// ends take that number: they are still streams that carry data.
TEST_F(SocketLayer, PipeEndsWithASocketsNumberStillCarryData) {
  nt_socket_t s = nt_socket(kInet, kStream, 0);
  listener_ = s;
  const int number = static_cast<int>(s);
  std::vector<int> held;
  // Takes up the free descriptors below the socket's number, relying on _dup to give the lowest
  // free one. For socket 7 the duplicates up to 6 are held, and the pipe then gets 7. If 6 was in
  // use already, _dup gives 7 itself, which is closed again to leave it for the pipe.
  for (;;) {
    int fd = _dup(0);
    ASSERT_GE(fd, 0);
    if (fd >= number - 1) {
      if (fd > number - 1) _close(fd); else held.push_back(fd);
      break;
    }
    held.push_back(fd);
  }
  int ends[2];
  ASSERT_EQ(_pipe(ends, 256, _O_BINARY), 0);
  EXPECT_TRUE(ends[0] == number || ends[1] == number) << ends[0] << " " << ends[1] << " socket " << number;
  // The number alone would match the live socket, so nt_fdopen has to find out that a pipe is
  // behind it and open a real stream.
  FILE* in = nt_fdopen(ends[0], "rb");
  FILE* out = nt_fdopen(ends[1], "wb");
  ASSERT_NE(in, nullptr);
  ASSERT_NE(out, nullptr);
  ASSERT_GE(std::fputs("through the pipe\n", out), 0);
  // Closing writes the buffered line into the pipe. Before that the pipe is empty, and fgets would
  // wait without end.
  std::fclose(out);
  char line[64] = {};
  ASSERT_NE(std::fgets(line, sizeof line, in), nullptr);
  EXPECT_STREQ(line, "through the pipe\n");
  std::fclose(in);
  for (int fd : held) _close(fd);
}

TEST_F(SocketLayer, SelectTimeoutsAndReadyCounts) {
  connect_pair();
  // The byte makes the server's end readable, while nothing is ever sent to the client's end. In a
  // read set, one is therefore ready and the other idle.
  ASSERT_EQ(nt_send(client_, "x", 1, 0), 1);
  const uint32_t ready = static_cast<uint32_t>(server_), idle = static_cast<uint32_t>(client_);
  // The field passed is the timeout that comes back in list context. A negative one becomes 0, a
  // string is read as a number, and 2.0000004 comes back as 2 because a part below one microsecond
  // is dropped. An undefined timeout gives no second value.
  const struct {
    PortScalar* timeout;
    bool gives_timeout;
    double passed;
  } cases[] = {
      {harness::number(-3), true, 0},
      {harness::scalar(), false, 0},  // undefined: no limit
      {harness::scalar("0.25"), true, 0.25},
      {harness::number(2.0000004), true, 2},
  };
  for (const auto& c : cases) {
    PortScalar* reads = harness::scalar(image({idle, ready}, 3));
    // The third set is a plain number and the second is undefined. Neither counts as a set nor
    // makes the call fail, so the result is 1 for the one ready socket.
    const std::vector<PortScalar*> left = select(1, reads, harness::scalar(), harness::number(7), c.timeout);
    ASSERT_EQ(left.size(), c.gives_timeout ? 2u : 1u);
    EXPECT_EQ(interp().numeric_value(left[0]), 1);
    if (c.gives_timeout) {
      EXPECT_DOUBLE_EQ(interp().numeric_value(left[1]), c.passed);
    }
    std::string after = bytes_of(reads);
    // The scalar keeps its length of 15 bytes: 4 for the count, 8 for two sockets and 3 extra.
    // Afterwards the count is 1 and the ready socket has moved to the first place. The old second
    // place, bytes 8 to 11, is left unchecked, and the extra bytes must be untouched.
    EXPECT_EQ(after.size(), 4u + 8u + 3u);
    EXPECT_EQ(after.substr(0, 8), image({ready}).substr(0, 8));
    EXPECT_EQ(after.substr(12), "\xAA\xAA\xAA");
  }
  // Scalar context: the count alone.
  PortScalar* reads = harness::scalar(image({ready}));
  EXPECT_EQ(select(0, reads, harness::scalar(), harness::scalar(), harness::number(0)).size(), 1u);
  // Nothing ready in time: 0, each set's count 0.
  PortScalar* writes_none = harness::scalar(image({idle}));
  PortScalar* reads_none = harness::scalar(image({idle}));
  // The second image goes in as the third set. As the second set it would be ready at once,
  // because an idle connected socket can be written to, and the wait would not run out.
  const auto left = select(1, reads_none, harness::scalar(), writes_none, harness::scalar("0.05"));
  EXPECT_EQ(interp().numeric_value(left[0]), 0);
  EXPECT_EQ(bytes_of(reads_none).substr(0, 4), std::string(4, '\0'));
}

TEST_F(SocketLayer, ShortSetImagesAndNoSetsFail) {
  connect_pair();
  const uint32_t number = static_cast<uint32_t>(server_);
  // The count says two sockets, which needs 4 + 8 = 12 bytes, but only 11 are there. The call must
  // fail with 10014 and leave the scalar as it was.
  const std::string short_image = image({number, number}).substr(0, 11);
  PortScalar* reads = harness::scalar(short_image);
  errno = 0;
  auto left = select(0, reads, harness::scalar(), harness::scalar(), harness::number(0));
  EXPECT_EQ(interp().numeric_value(left[0]), -1);
  EXPECT_EQ(errno, 10014);
  EXPECT_EQ(bytes_of(reads), short_image);
  // Two bytes are too few even for the count.
  PortScalar* tiny = harness::scalar("ab");
  left = select(0, tiny, harness::scalar(), harness::scalar(), harness::number(0));
  EXPECT_EQ(interp().numeric_value(left[0]), -1);
  EXPECT_EQ(harness::text_of(tiny), "ab");
  // With all three sets undefined there is nothing to wait on, which is an error of its own,
  // 10022, even with a timeout of 0.
  left = select(0, harness::scalar(), harness::scalar(), harness::scalar(), harness::number(0));
  EXPECT_EQ(interp().numeric_value(left[0]), -1);
  EXPECT_EQ(errno, 10022);
}

TEST_F(SocketLayer, LookUps) {
  nt_hostent* host = nt_gethostbyname("localhost");
  ASSERT_NE(host, nullptr);
  HostFields fields = host_fields(host);
  EXPECT_EQ(fields.address_type, 2);
  EXPECT_EQ(fields.address_length, 4);
  ASSERT_NE(fields.addresses[0], nullptr);
  EXPECT_EQ(std::string(fields.addresses[0], 4), std::string("\x7f\0\0\x01", 4));
  errno = 0;
  // The top-level domain invalid is reserved and has no hosts, so this look-up fails on whatever
  // machine the test runs.
  EXPECT_EQ(nt_gethostbyname("no-such-host.invalid"), nullptr);
  EXPECT_EQ(errno, 11001);
  EXPECT_EQ(nt_wsa_last_error(), 11001);

  nt_protoent* tcp = nt_getprotobyname("tcp");
  ASSERT_NE(tcp, nullptr);
  EXPECT_EQ(proto_fields(tcp).number, 6);
  nt_protoent* udp = nt_getprotobynumber(17);
  ASSERT_NE(udp, nullptr);
  EXPECT_STREQ(proto_fields(udp).name, "udp");
  nt_servent* echo = nt_getservbyname("echo", "tcp");
  ASSERT_NE(echo, nullptr);
  // Port 7 in network order is the bytes 00 07, which a low-byte-first machine reads as 0x0700, or
  // 1792. The look-up by port below takes its number in the same form.
  EXPECT_EQ(serv_fields(echo).port, 7 << 8);  // network byte order
  EXPECT_STREQ(serv_fields(echo).protocol, "tcp");
  nt_servent* by_port = nt_getservbyport(7 << 8, "udp");
  ASSERT_NE(by_port, nullptr);
  EXPECT_STREQ(serv_fields(by_port).name, "echo");
  errno = 0;
  EXPECT_EQ(nt_getservbyname("no-such-service", "tcp"), nullptr);
  EXPECT_EQ(errno, 11004);
}

// The open probe asks about the system handle behind a descriptor whose
// status shows no file type. The run time under Wine shows a socket's
// descriptor as a pipe, so the probe is never reached there: the case is the
// host's, and Wine is not asked to say "not a socket" of a socket.
TEST_F(SocketLayer, OpenProbeFindsASocketBehindADescriptor) {
  nt_socket_t s = nt_socket(kInet, kStream, 0);
  ASSERT_NE(s, NT_INVALID_SOCKET);
#ifdef _WIN32
  const int fd = _open_osfhandle(static_cast<intptr_t>(s), 0);
  ASSERT_GE(fd, 0);
  struct _stat64 status;
  ASSERT_EQ(_fstat64(fd, &status), 0);
  const bool reaches_probe = (status.st_mode & _S_IFMT) == 0;
  const bool found = reaches_probe && nt_descriptor_is_socket(fd);
  _close(fd);  // closes the socket too
  if (!reaches_probe) GTEST_SKIP() << "the run time shows a socket as mode " << std::hex << status.st_mode;
  EXPECT_TRUE(found);
#else
  const int fd = ntwsock::host_descriptor_of(s);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(nt_descriptor_is_socket(fd));
  nt_closesocket(static_cast<uint32_t>(s));
#endif
}

TEST_F(SocketLayer, OpenProbeLeavesAPipeAlone) {
  int ends[2];
  ASSERT_EQ(_pipe(ends, 256, _O_BINARY), 0);
  EXPECT_FALSE(nt_descriptor_is_socket(ends[0]));
  EXPECT_FALSE(nt_descriptor_is_socket(ends[1]));
  _close(ends[0]);
  _close(ends[1]);
}

// After a socket is made, a character device opened for output is an
// ordinary stream that takes what is written to it.
TEST_F(SocketLayer, ACharacterDeviceAfterASocketStillTakesOutput) {
  listener_ = nt_socket(kInet, kStream, 0);
  ASSERT_NE(listener_, NT_INVALID_SOCKET);
#ifdef _WIN32
  const int fd = _open("NUL", _O_WRONLY);
#else
  const int fd = ::open("/dev/null", O_WRONLY);
#endif
  ASSERT_GE(fd, 0);
  FILE* out = nt_fdopen(fd, "w");
  ASSERT_NE(out, nullptr);
  EXPECT_GE(std::fputs("to the device\n", out), 0);
  EXPECT_EQ(std::fflush(out), 0);
  EXPECT_FALSE(std::ferror(out));
  EXPECT_EQ(std::fclose(out), 0);
}

// A datagram longer than the buffer: the buffer filled, the rest dropped,
// and 10040 (Windows Sockets, and the stand-in as it).
TEST_F(SocketLayer, AShortReceiveOfALongerDatagramFails) {
  nt_socket_t a = nt_socket(kInet, kDatagram, 0), b = nt_socket(kInet, kDatagram, 0);
  listener_ = a;
  client_ = b;
  const std::string any_port = loopback(0);
  ASSERT_EQ(nt_bind(a, any_port.data(), 16), 0);
  const std::string to = own_address(a);
  ASSERT_EQ(nt_sendto(b, "datagram", 8, 0, to.data(), 16), 8);
  char buffer[8] = {};
  char from[1024];
  int from_length = sizeof from;
  errno = 0;
  EXPECT_EQ(nt_recvfrom(a, buffer, 4, 0, from, &from_length), -1);
  EXPECT_EQ(errno, 10040);
  EXPECT_EQ(std::string(buffer, 4), "data");
  // The rest is gone: the next datagram comes whole.
  ASSERT_EQ(nt_sendto(b, "next", 4, 0, to.data(), 16), 4);
  from_length = sizeof from;
  EXPECT_EQ(nt_recvfrom(a, buffer, sizeof buffer, 0, from, &from_length), 4);
  EXPECT_EQ(std::string(buffer, 4), "next");
}

TEST_F(SocketLayer, StubsTouchNothing) {
  // A value that none of the calls would set by itself, so a changed errno at the end shows that
  // one of the stubs wrote to it.
  errno = 1234;
  for (int r : {nt_sethostent(1), nt_setnetent(0), nt_setprotoent(1), nt_setservent(0), nt_endhostent(),
                nt_endnetent(), nt_endprotoent(), nt_endservent()})
    EXPECT_EQ(r, -1);
  EXPECT_EQ(nt_getnetbyname("loopback"), nullptr);
  EXPECT_EQ(nt_getnetbyaddr(127, 2), nullptr);
  EXPECT_EQ(nt_getnetent(), nullptr);
  EXPECT_EQ(nt_getprotoent(), nullptr);
  EXPECT_EQ(nt_getservent(), nullptr);
  EXPECT_EQ(errno, 1234);
}

}  // namespace
