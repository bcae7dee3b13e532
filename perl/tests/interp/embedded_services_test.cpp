// The interpreter services table on the Perl 5 core, driven by a test
// dispatcher: user subroutine calls with their result slot, scalar access,
// fatal errors from the port through eval, warnings, filehandles.
#include <gtest/gtest.h>

#include <string>

#include "boundary.h"
#include "port/interp_services.h"
#include "services.h"

namespace {

PerlInterpreter* my_perl = nullptr;

const InterpServices& svc() { return interp(); }

// The test subroutines, by index.
enum { kEcho, kFail, kSetFirst, kKinds, kHandle, kWarn, kBytes };

int dispatcher(int index, int position, int count) {
  PortScalar** st = svc().stack_base() + position;
  switch (index) {
    case kEcho: {  // &Echo(a, b, $out): $out = "a+b", result "count=N"
      std::string joined = std::string(svc().string_value(st[1], nullptr)) + "+" + svc().string_value(st[2], nullptr);
      svc().set_text(st[3], joined.c_str());
      PortScalar* result = svc().new_temporary();
      svc().set_text(result, ("count=" + std::to_string(count)).c_str());
      st[0] = result;
      break;
    }
    case kFail:
      port_fatal("port refused %s (%d)\n", "this", 42);
    case kSetFirst:  // writes its first argument, which may be a constant
      svc().set_number(st[1], 7);
      st[0] = svc().true_value();
      break;
    case kKinds: {  // "N" for each argument holding a number, "S" otherwise
      std::string kinds;
      for (int i = 1; i <= count; ++i) kinds += svc().has_numeric_value(st[i]) ? 'N' : 'S';
      PortScalar* result = svc().new_temporary();
      svc().set_text(result, kinds.c_str());
      st[0] = result;
      break;
    }
    case kHandle: {  // the descriptor of the named handle, or -1
      PortStream* stream = svc().filehandle_stream(svc().string_value(st[1], nullptr));
      PortScalar* result = svc().new_temporary();
      svc().set_number(result, stream ? svc().stream_descriptor(stream) : -1);
      st[0] = result;
      break;
    }
    case kWarn:
      port_warning("careful with %s\n", svc().string_value(st[1], nullptr));
      st[0] = svc().false_value();
      break;
    case kBytes: {  // $out = 3 bytes with a zero in the middle, then appended "!"
      svc().set_bytes(st[1], "a\0b", 3);
      svc().append_text(st[1], "!");
      st[0] = svc().true_value();
      break;
    }
  }
  return position;
}

class EmbeddedServices : public ::testing::Test {
 protected:
  void SetUp() override {
    static bool initialised = false;
    if (!initialised) {
      int argc = 0;
      char** argv = nullptr;
      char** env = nullptr;
      PERL_SYS_INIT3(&argc, &argv, &env);
      initialised = true;
    }
    install_interp_services(perl_interp_services());
  }

  // Runs the script in a new interpreter with the subroutines registered, and
  // gives the value of $result.
  std::string run(const std::string& script) {
    my_perl = perl_alloc();
    perl_construct(my_perl);
    PL_perl_destruct_level = 2;
    static char arg0[] = "perl", arg1[] = "-e";
    std::string code = script;
    char* argv[] = {arg0, arg1, code.data(), nullptr};
    EXPECT_EQ(perl_parse(my_perl, register_subs, 3, argv, nullptr), 0);
    perl_run(my_perl);
    SV* sv = get_sv("result", 0);
    std::string result = sv ? SvPV_nolen(sv) : "<none>";
    perl_destruct(my_perl);
    perl_free(my_perl);
    my_perl = nullptr;
    return result;
  }

  static void register_subs(pTHX) {
    const char* names[] = {"Echo", "Fail", "SetFirst", "Kinds", "Handle", "Warn", "Bytes"};
    for (int i = 0; i < 7; ++i) svc().register_user_sub(names[i], i, dispatcher, "usersub.c");
  }
};

TEST_F(EmbeddedServices, ArgumentsOutputsAndTheResultSlot) {
  EXPECT_EQ(run("$x = 'keep'; $r = &Echo(1, 'two', $out); $result = \"$r $out $x\";"), "count=3 1+two keep");
  // exactly one value, in list context too, and the values around the call stay
  EXPECT_EQ(run("@l = ('a', &Echo(1, 2, $o), 'z'); $result = join('|', @l);"), "a|count=3|z");
}

TEST_F(EmbeddedServices, FatalErrorsOfThePortReachEval) {
  EXPECT_EQ(run("eval { &Fail(); }; $result = \"caught: $@\";"), "caught: port refused this (42)\n");
  // an interpreter error inside a service (a read-only value) unwinds the same way
  EXPECT_EQ(run("eval { &SetFirst(5); }; $result = $@;"),
            "Modification of a read-only value attempted at -e line 1.\n");
  EXPECT_EQ(run("&SetFirst($v); $result = $v;"), "7");
}

TEST_F(EmbeddedServices, NumbersStringsBytesAndHandles) {
  EXPECT_EQ(run("$s = '5'; $n = 5; $used = '6'; $z = $used + 0; $result = &Kinds($s, $n, $used, 'x');"), "SNNS");
  EXPECT_EQ(run("&Bytes($b); $result = length($b) . ':' . join(',', unpack('C*', $b));"), "4:97,0,98,33");
  EXPECT_EQ(run("$result = &Handle('STDOUT') . ' ' . &Handle('STDERR') . ' ' . &Handle('NOSUCH');"), "1 2 -1");
}

TEST_F(EmbeddedServices, WarningsGoThroughTheInterpreter) {
  EXPECT_EQ(run("$SIG{'__WARN__'} = sub { $w .= $_[0]; }; $r = &Warn('this'); "
                "$result = \"[$w]\" . ($r eq '' ? 'false' : 'true');"),
            "[careful with this\n]false");
}

}  // namespace
