// Sockets, look-ups and select in scripts run by the built perl, on the
// stand-in's Windows Sockets, over 127.0.0.1 only.
#include <gtest/gtest.h>

#include <string>

#include "run_perl.h"

namespace {

using perltest::at_line;
using perltest::Outcome;
using perltest::Workspace;

// Socket helpers that every script below begins with: a listener on a free
// port of 127.0.0.1 and a connected pair.
const char kPrelude[] = R"(
$sockaddr = 'S n a4 x8';
$lo = pack('C4', 127, 0, 0, 1);
sub listener { local($h) = @_;
  socket($h, 2, 1, 6) || die "socket: $!\n";
  bind($h, pack($sockaddr, 2, 0, $lo)) || die "bind: $!\n";
  listen($h, 5) || die "listen: $!\n";
  (unpack($sockaddr, getsockname($h)))[1]; }
sub pair { local($l, $c, $s) = @_;
  local($port) = &listener($l);
  socket($c, 2, 1, 6) || die "socket: $!\n";
  connect($c, pack($sockaddr, 2, $port, $lo)) || die "connect: $!\n";
  accept($s, $l); }
)";

Outcome run_script(Workspace& ws, const std::string& body, const std::string& name = "sock.pl") {
  ws.write(name, std::string(kPrelude) + body);
  return ws.perl("perl " + name);
}

TEST(SocketScripts, LoopbackClientAndServerInOneScript) {
  Workspace ws;
  // The packed address takes 2 + 2 + 4 + 8 = 16 bytes. The read at offset 4 into the two-byte "ab"
  // first pads it with two NULs, then adds the 5 bytes that came, giving 9; it does not wait for
  // the 10 asked for. Once C is closed, recv gives an empty buffer as the end of the stream.
  Outcome run = run_script(ws, R"(
$peer = &pair(L, C, S);
($family, $port, $address) = unpack($sockaddr, $peer);
print "peer ", length($peer), " $family ", join('.', unpack('C4', $address)), "\n";
print "sent ", send(C, "hello", 0), "\n";
$from = recv(S, $buffer, 100, 0);
print "recv [$buffer] ", length($buffer), " from ", defined($from) ? length($from) : 'undef', "\n";
send(S, "world", 0);
$buffer = "ab";
$n = read(C, $buffer, 10, 4);
print "read $n ", length($buffer), " [", substr($buffer, 4), "] ", ($buffer =~ /^ab\0\0/ ? "kept" : "lost"), "\n";
print "fileno ", (fileno(S) > 0 ? "number" : "none"), "\n";
print "close ", close(C) ? "true" : "false", "\n";
$from = recv(S, $buffer, 100, 0);
print "end [", $buffer, "] ", length($buffer), "\n";
)");
  // "from 0" is a defined but empty sender: recv on a connected stream gives no address, unlike
  // the datagram test below.
  EXPECT_EQ(run.out,
            "peer 16 2 127.0.0.1\nsent 5\nrecv [hello] 5 from 0\nread 5 9 [world] kept\nfileno number\nclose true\n"
            "end [] 0\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_code, 0);
}

TEST(SocketScripts, UdpSendtoAndRecvfromWithTheSender) {
  Workspace ws;
  // Both sockets bind to port 0, so the system picks free ports and getsockname has to tell them.
  // B is bound as well, so that the sender that recv returns can be compared with B's own name.
  Outcome run = run_script(ws, R"(
socket(A, 2, 2, 17) || die; socket(B, 2, 2, 17) || die;
bind(A, pack($sockaddr, 2, 0, $lo)) || die; bind(B, pack($sockaddr, 2, 0, $lo)) || die;
$to = getsockname(A);
print "sent ", send(B, "datagram", 0, $to), "\n";
$from = recv(A, $buffer, 100, 0);
print "[$buffer] from ", length($from), " ", ($from eq getsockname(B) ? "B" : "other"), "\n";
# More than four arguments: a warning, and the fourth is the destination.
print "sent ", send(B, "again", 0, $to, "ignored"), "\n";
$from = recv(A, $buffer, 100, 0);
print "[$buffer] from ", ($from eq getsockname(B) ? "B" : "other"), "\n";
)");
  EXPECT_EQ(run.out, "sent 8\n[datagram] from 16 B\nsent 5\n[again] from B\n");
  EXPECT_EQ(run.err, at_line("Too many args on send", "sock.pl", 22));
}

TEST(SocketScripts, SelectOnSetImages) {
  Workspace ws;
  // A set image is a 32-bit count followed by that many socket numbers. Here it is 4 + 2 * 4 = 12
  // bytes, and "tail" makes 16. After the call the count is 1 and the ready socket has moved to
  // the first place, while the length stays 16, so the bytes behind the set are kept. The byte
  // sent to S is not read, so S stays ready through the four rounds, and even the undef timeout,
  // which sets no limit, returns at once.
  Outcome run = run_script(ws, R"(
&pair(L, C, S);
send(C, "x", 0);
$ready = fileno(S); $idle = fileno(C);
foreach $t (-3, undef, "0.25", 2.0000004) {
  $r = pack('V3', 2, $idle, $ready) . "tail";
  @got = select($r, undef, 7, $t);
  @v = unpack('V3', $r);
  print join(' ', scalar(@got), @got), " | ", length($r), " $v[0] ", ($v[1] == $ready ? "ready" : "?"), "\n";
}
$r = pack('V2', 1, $idle);
$n = select($r, undef, undef, 0.05);
print "timeout $n ", unpack('V', $r), "\n";
$short = pack('V2', 3, $ready);
$n = select($short, undef, undef, 0);
print "short $n ", $! + 0, " ", length($short), " ", unpack('V', $short), "\n";
)");
  // The first number is how many values select returned, then come the values. With a timeout
  // there are two, the count and the time: -3 is taken as 0, and 2.0000004 loses what is below a
  // microsecond. With undef there is the count alone. The short image claims 3 sockets, which
  // needs 4 + 3 * 4 = 16 bytes, but has 8, so select fails with -1 and leaves it as it was.
  EXPECT_EQ(run.out,
            "2 1 0 | 16 1 ready\n1 1 | 16 1 ready\n2 1 0.25 | 16 1 ready\n2 1 2 | 16 1 ready\ntimeout 0 0\n"
            "short -1 10014 8 3\n");
  EXPECT_EQ(run.err, "");
}

TEST(SocketScripts, RefusedBuiltins) {
  Workspace ws;
  // The same syswrite goes to a file and to a socket, to show that the refusal depends on the
  // handle and not on the call. Reads and writes on a socket give undef and a warning, and the
  // script goes on; socketpair and gethostent are fatal, so each needs its eval, and their texts
  // come out on standard output through $@.
  Outcome run = run_script(ws, R"(
&pair(L, C, S);
open(F, ">out.txt") || die;
foreach $h ('F', 'S') {
  $r = syswrite($h, "abc", 3);
  print "syswrite $h ", defined($r) ? $r : 'undef', "\n";
}
$r = sysread(S, $buffer, 3);
print "sysread ", defined($r) ? $r : 'undef', "\n";
eval { socketpair(A, B, 2, 1, 0) }; print $@;
eval { gethostent() }; print $@;
)");
  EXPECT_EQ(run.out,
            "syswrite F 3\nsyswrite S undef\nsysread undef\n" + at_line("Socketpair unimplemented", "sock.pl", 23) +
                at_line("gethostent not implemented", "sock.pl", 24));
  EXPECT_EQ(run.err, at_line("NT does not support writes to sockets", "sock.pl", 18) +
                         at_line("NT does not support read on sockets", "sock.pl", 21));
}

TEST(SocketScripts, OptionsNamesAndShutdown) {
  Workspace ws;
  // This script is written without the prelude, so its line numbers count from 1.
  ws.write("opt.pl", R"(socket(S, 2, 1, 6) || die;
print "set ", setsockopt(S, 0xFFFF, 4, 1) ? "true" : "false", "\n";
print "type ", unpack('i', getsockopt(S, 0xFFFF, 0x1008)), "\n";
$r = getsockopt(S, 0xFFFF, 0x7777);
print "unknown ", defined($r) ? "defined" : "undef", " ", $! + 0, "\n";
print "unconnected ", shutdown(S, 2), " ", defined(getpeername(S)) ? "peer" : $! + 0, "\n";
print "connected ", connect(S, pack('S n a4 x8', 2, 1, pack('C4', 127, 0, 0, 1))) ? "yes" : $! + 0, "\n";
print "bind ", defined(bind(NEVER, "x")) ? "defined" : $! + 0, "\n"; close(NEVER);
$n = recv(S, $b, 10, 0); print "recv ", defined($n) ? "defined" : "undef", "\n";
close(S); $n = send(S, "x", 0); print "send ", defined($n) ? "defined" : $! + 0, "\n";
)");
  // With -w the calls on a closed or unopened handle warn as well as fail; the failed recv on the
  // unconnected socket gives undef without a warning.
  Outcome run = ws.perl("perl -w opt.pl");
  // "type 1" is the socket type given to socket(). An unknown option reports 9 and the
  // closed-handle warning although the socket is open. Nothing listens on port 1, so connect gives
  // 10061, the refused connection.
  EXPECT_EQ(run.out, "set true\ntype 1\nunknown undef 9\nunconnected 0 10057\nconnected 10061\nbind 9\nrecv undef\n"
            "send 9\n");
  EXPECT_EQ(run.err, at_line("[gs]etsockopt() on closed fd", "opt.pl", 4) +
                         at_line("bind() on unopened socket NEVER", "opt.pl", 8) +
                         at_line("Send on closed socket", "opt.pl", 10));
}

TEST(SocketScripts, ReopeningTheNameClosesTheSocket) {
  Workspace ws;
  // Opening a file under the name L must close the listening socket, and the proof is that a
  // connection to its old port is refused. The first line of sock.pl is empty but still a line, so
  // <L> is defined. Making L a socket again works the other way round, replacing the file. A
  // socket cannot be duplicated with <&, and the second close finds nothing open.
  Outcome run = run_script(ws, R"(
$port = &listener(L);
open(L, "<sock.pl") || die "open: $!\n";
print "reopened ", (defined(<L>) ? "file" : "empty"), "\n";
socket(C, 2, 1, 6) || die;
print "connect ", (connect(C, pack($sockaddr, 2, $port, $lo)) ? "worked" : $! + 0), "\n";
$port = &listener(L);
print "socket again ", ($port > 0 ? "listens" : "no"), "\n";
print "dup ", (open(D, "<&L") ? "opened" : $! + 0), "\n";
print "close ", (close(L) ? "true" : "false"), " ", (close(L) ? "true" : "false"), "\n";
print "send ", defined(send(L, "x", 0)) ? "sent" : "undef", "\n";
)");
  EXPECT_EQ(run.out, "reopened file\nconnect 10061\nsocket again listens\ndup 9\nclose true false\nsend undef\n");
}

TEST(SocketScripts, LookUpsAndStubs) {
  Workspace ws;
  // In scalar context a look-up by name gives the address or number, and one by number gives the
  // name. In list context the fields start with name and aliases, which is why $s[1] is left out
  // of the print.
  Outcome run = run_script(ws, R"(
print join('.', unpack('C4', scalar gethostbyname('localhost'))), "\n";
($name, $aliases, $type, $length, @addresses) = gethostbyname('127.0.0.1');
print "$type $length ", scalar(@addresses), "\n";
print scalar(getprotobyname('tcp')), " ", scalar(getprotobynumber(17)), "\n";
print scalar(getservbyname('echo', 'tcp')), " ", scalar(getservbyport(7, 'udp')), "\n";
@s = getservbyname('echo', 'tcp'); print "$s[0] $s[2] $s[3]\n";
$? = 0;
$h = gethostbyname('no-such-host.invalid');
print defined($h) ? "defined" : "undef", " ", $! + 0, " $?\n";
@h = gethostbyname('no-such-host.invalid'); print scalar(@h), "\n";
$? = 5;
$s = getservbyname('no-such-service', 'tcp');
print defined($s) ? "defined" : "undef", " ", $! + 0, " $?\n";
print join(' ', map { defined($_) ? $_ : 'undef' } (scalar(getnetbyname('loopback')), scalar(getnetbyaddr(127, 2)),
  scalar(getnetent()), scalar(getprotoent()), scalar(getservent()))), "\n";
@n = getnetent(); print scalar(@n), "\n";
print join(' ', sethostent(1), setnetent(1), setprotoent(1), setservent(1),
  endhostent(), endnetent(), endprotoent(), endservent()), "\n";
)");
  // A failed host look-up puts its code in both $! and $?, here 11001 over the 0 set before. A
  // failed service look-up sets $! alone, so $? keeps its 5. The network and enumeration calls
  // answer undef, or an empty list, and the eight set and end calls answer -1.
  EXPECT_EQ(run.out,
            "127.0.0.1\n2 4 1\n6 udp\n7 echo\necho 7 tcp\nundef 11001 11001\n0\nundef 11004 5\n"
            "undef undef undef undef undef\n0\n-1 -1 -1 -1 -1 -1 -1 -1\n");
  EXPECT_EQ(run.err, "");
}

// The start-up: once, at the first socket-related call (here pipe), with the
// clean-up at exit; and the two fatal texts.
TEST(SocketScripts, StartUpOnceAndItsFailures) {
  Workspace ws;
  const std::string log = ws.path("winsock.log");
  ws.set_env("NTLAYER_WINSOCK_LOG", log);
  // Three calls here need Windows Sockets, yet the log must hold a single start-up line.
  Outcome run = run_script(ws, "pipe(R, W) || die; &listener(L); socket(C, 2, 1, 6); print \"ok\\n\";\n");
  EXPECT_EQ(run.out, "ok\n");
  ws.write("show.pl", "open(F, '<" + log + "'); print <F>;\n");
  // The run that prints the log must not write to it.
  ws.set_env("NTLAYER_WINSOCK_LOG", std::nullopt);
  EXPECT_EQ(ws.perl("perl show.pl").out, "WSAStartup 0101\nWSACleanup\n");

  const struct {
    const char* control;
    const char* text;
  } failures[] = {
      {"fail", "Unable to locate winsock library!\n"},
      {"0202", "could not find version 1 of winsock dll\n"},
      {"0201", "could not find version 1 of winsock dll\n"},
  };
  for (const auto& f : failures) {
    ws.set_env("NTLAYER_WINSOCK_STARTUP", f.control);
    // The texts end in a line break, so perl adds no script position and standard error equals the
    // text exactly. "went on" must not appear, as the failure is fatal when not caught.
    run = run_script(ws, "socket(C, 2, 1, 6); print \"went on\\n\";\n");
    EXPECT_EQ(run.err, f.text) << f.control;
    EXPECT_EQ(run.out, "") << f.control;
    // Caught, it is not tried again: later calls go to Windows Sockets.
    run = run_script(ws, "eval { socket(C, 2, 1, 6) }; print $@; print socket(C, 2, 1, 6) ? \"socket\\n\" : \"no\\n\";\n");
    EXPECT_EQ(run.out, std::string(f.text) + "socket\n") << f.control;
  }
}

// Socket numbers and run-time descriptors are apart: with the stand-in's
// first number low, a pipe end whose descriptor equals a live socket's
// number still carries data.
TEST(SocketScripts, PipeEndsWithASocketsNumber) {
  Workspace ws;
  ws.set_env("NTLAYER_FIRST_SOCKET", "12");
  // The loop uses up descriptors until the next free one is the socket's number. With number 12 it
  // stops at 11, and the pipe then gets 12. If 11 was already in use it stops at 12, and closing
  // that file frees 12 for the pipe. "same number" proves that the clash came about; without it
  // the test would show nothing.
  Outcome run = run_script(ws, R"(
socket(S, 2, 1, 6) || die;
$n = fileno(S);
for ($i = 0; $i < 40; $i++) { open("F$i", "<sock.pl") || die; last if fileno("F$i") >= $n - 1; }
close("F$i") if fileno("F$i") > $n - 1;
pipe(R, W) || die "pipe: $!\n";
print "same number\n" if fileno(R) == $n || fileno(W) == $n;
select(W); $| = 1; select(STDOUT);
print W "through the pipe\n";
close(W);
print scalar(<R>);
)");
  EXPECT_EQ(run.out, "same number\nthrough the pipe\n");
  EXPECT_EQ(run.err, "");
}

// A script that ends with sockets open: no crash, nothing leaked, as the
// interpreter frees everything (PERL_DESTRUCT_LEVEL=2 under LeakSanitizer).
TEST(SocketScripts, ExitWithSocketsOpen) {
  Workspace ws;
  Outcome run = run_script(ws, "&pair(L, C, S); send(C, 'x', 0); print \"bye\\n\";\n");
  EXPECT_EQ(run.out, "bye\n");
  // LeakSanitizer reports on standard error, so an empty text is the check for leaks.
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_code, 0);
}

}  // namespace
